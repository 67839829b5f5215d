#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <algorithm>

#include "app/QtKorean.h"
#include "tests/common/ShownWhole.h"

#include <gtest/gtest.h>

namespace {

// Takes the translators and the default locale back, so other tests see Qt as it was.
struct KoreanTexts {
  KoreanTexts() { installed = InstallKoreanQtTexts(*QCoreApplication::instance()); }
  ~KoreanTexts() {
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    QLocale::setDefault(QLocale::c());
  }
  bool installed = false;
};

TEST(QtKorean, StandardButtonsMenusAndDatesAreKorean) {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm")))
    GTEST_SKIP() << "Qt's Korean translations are not installed";
  KoreanTexts korean;
  ASSERT_TRUE(korean.installed);

  QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::Yes | QMessageBox::No);
  struct Case {
    QString shown;
    const char* english;
  } cases[] = {
      {box.button(QMessageBox::Yes)->text(), "&Yes"},
      {box.button(QMessageBox::No)->text(), "&No"},
      {QCoreApplication::translate("QLineEdit", "&Copy"), "&Copy"},
      {QCoreApplication::translate("QLineEdit", "Select All"), "Select All"},
      {QCoreApplication::translate("QPrintDialog", "Print"), "Print"},
      {QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), "Print Preview"},
      // The file dialog's type column, which Qt's own catalogue leaves English.
      {QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), "Folder"},
      {QCoreApplication::translate("QAbstractFileIconProvider", "File"), "File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_NE(c.shown, QString::fromLatin1(c.english));
    // Hangul syllables, not Latin letters.
    EXPECT_TRUE(std::any_of(c.shown.begin(), c.shown.end(), [](QChar ch) {
      return ch.unicode() >= 0xAC00 && ch.unicode() <= 0xD7A3;
    })) << c.shown.toStdString();
  }

  box.setText(QString::fromUtf8("선택한 파일을 삭제하시겠습니까?"));
  box.show();
  for (QAbstractButton* button : box.buttons()) ExpectShownWhole(button);
  ShootScreenIfAsked(&box, QStringLiteral("korean-question"));
  box.hide();

  EXPECT_EQ(QLocale().language(), QLocale::Korean);
  const QString date = QLocale().toString(QDate(2026, 3, 7), QLocale::ShortFormat);
  EXPECT_NE(date, QLocale::c().toString(QDate(2026, 3, 7), QLocale::ShortFormat));
  EXPECT_LT(date.indexOf(QLatin1String("26")), date.indexOf(QLatin1Char('3'))) << date.toStdString();  // year first
}

}  // namespace
