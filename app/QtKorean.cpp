#include "app/QtKorean.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's Korean catalogue lacks the type names its file dialog shows ("Folder", "File"): without
// them a Korean dialog lists its folders in English.
class CFileTypeNamesKo : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileSystemModel") != 0)
      return QString();
    static const struct {
      const char* english;
      const char* korean;
    } kNames[] = {{"Folder", "파일 폴더"}, {"File Folder", "파일 폴더"}, {"Drive", "드라이브"},
                  {"File", "파일"},       {"%1 File", "%1 파일"},       {"Shortcut", "바로 가기"},
                  {"Alias", "바로 가기"}, {"Unknown", "알 수 없음"}};
    for (const auto& name : kNames)
      if (qstrcmp(source, name.english) == 0) return QString::fromUtf8(name.korean);
    return QString();
  }
};

}  // namespace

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
  if (loaded) QCoreApplication::installTranslator(new CFileTypeNamesKo(&app));
  return loaded;
}
