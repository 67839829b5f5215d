#include "app/QtKorean.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallKoreanQtTexts(QCoreApplication& app) {
  const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  QLocale::setDefault(korean);
  // qtbase holds the widgets' and the print support's texts; qtmultimedia the media player's.
  bool loaded = false;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(korean, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator)) {
      loaded = true;
    } else {
      delete translator;
    }
  }
  return loaded;
}
