#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "app/QtKorean.h"
#include "tests/common/ShownWhole.h"
#include "uikit/FileDialogs.h"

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

namespace {

// The file dialog as the program opens it, on a folder with a folder and files: the detail view's
// headers, the type column and the date column read Korean, the date is the Korean short date of
// the file's time, and every size and date shows whole in its column.
TEST(QtKorean, FileDialogShowsKoreanHeadersTypesAndDates) {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm")))
    GTEST_SKIP() << "Qt's Korean translations are not installed";
  KoreanTexts korean;
  ASSERT_TRUE(korean.installed);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  QFile file(dir.filePath(QStringLiteral("plan.dwg")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  // Sizes whose Korean texts are longer than Qt's room for "1 bytes": "455 바이트", "1,023.98 KiB".
  const struct {
    const char* name;
    qint64 size;
  } sized[] = {{"pens.stb", 455}, {"pens.ctb", 1023 * 1024 + 1000}};
  for (const auto& s : sized) {
    QFile f(dir.filePath(QString::fromUtf8(s.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(s.size));
  }
  const QDateTime stamp(QDate(2026, 3, 7), QTime(14, 5));
  {
    QFile touch(file.fileName());
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touch.setFileTime(stamp, QFileDevice::FileModificationTime));
  }

  std::unique_ptr<QFileDialog> dialog = CreateFileDialog(nullptr, QString::fromUtf8("열기"), dir.path());
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->show();
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_TRUE(view);
  QAbstractItemModel* model = view->model();
  QModelIndex fileRow, folderRow;
  QModelIndexList sizedRows;
  QElapsedTimer clock;
  clock.start();
  while ((!fileRow.isValid() || !folderRow.isValid() || sizedRows.size() < qsizetype(std::size(sized))) &&
         clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sizedRows.clear();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex name = model->index(row, 0, view->rootIndex());
      if (name.data().toString() == QStringLiteral("plan.dwg")) fileRow = name;
      if (name.data().toString() == QStringLiteral("sub")) folderRow = name;
      // Once the model has read its size: it lists the name before.
      for (const auto& s : sized)
        if (name.data().toString() == QString::fromUtf8(s.name) &&
            name.siblingAtColumn(1).data().toString() == QLocale().formattedDataSize(s.size))
          sizedRows << name;
    }
  }
  ASSERT_TRUE(fileRow.isValid() && folderRow.isValid());
  ASSERT_EQ(sizedRows.size(), qsizetype(std::size(sized)));

  const auto hangul = [](const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
  };
  const auto latin = [](const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
  };
  for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
    const QString header = model->headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE(header.toStdString());
    EXPECT_TRUE(hangul(header));
    EXPECT_FALSE(latin(header));
  }
  const QString folderType = folderRow.siblingAtColumn(2).data().toString();
  EXPECT_TRUE(hangul(folderType)) << folderType.toStdString();
  const QString date = fileRow.siblingAtColumn(3).data().toString();
  EXPECT_EQ(date, QLocale(QLocale::Korean, QLocale::SouthKorea).toString(stamp, QLocale::ShortFormat));
  EXPECT_FALSE(latin(date)) << date.toStdString();  // no "PM", no English month
  const QString size = fileRow.siblingAtColumn(1).data().toString();
  EXPECT_TRUE(hangul(size)) << size.toStdString();  // "1 바이트", not "1 bytes"
  // Each size, type and date shows whole with the item's margins ("455 바이트", not "45…이트";
  // "AutoCAD 그림", not "Au…그림"), and the columns end inside the list: as the dialog opens, and
  // after a resize when the columns had the narrow widths Qt gives a new user (its room for
  // "128.88 GB") or keeps from an earlier dialog.
  QHeaderView* header = view->header();
  const auto expectWhole = [&](const char* when) {
    SCOPED_TRACE(when);
    const struct {
      int column;
      QModelIndexList rows;
    } columns[] = {{1, QModelIndexList{fileRow} + sizedRows},
                   {2, QModelIndexList{fileRow, folderRow} + sizedRows},
                   {3, {fileRow, folderRow}}};
    for (const auto& c : columns)
      for (const QModelIndex& row : c.rows) {
        const QString shown = row.siblingAtColumn(c.column).data().toString();
        EXPECT_GE(header->sectionSize(c.column), view->fontMetrics().horizontalAdvance(shown) + 8)
            << shown.toStdString();
      }
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view->viewport()->width());
  };
  // The columns are fitted once the events of the entries' last batch have been handled.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  expectWhole("opened");
  for (int column : {1, 2, 3})
    header->resizeSection(column, view->fontMetrics().horizontalAdvance(QStringLiteral("128.88 GB")) / 2);
  dialog->resize(dialog->size() + QSize(40, 0));
  QCoreApplication::processEvents();
  expectWhole("resized");
  for (const QLabel* label : dialog->findChildren<QLabel*>()) {
    if (!label->isVisible()) continue;
    const QString text = label->text();
    // A mnemonic in brackets ("파일 이름(&N):") is the Korean way of showing the access key.
    EXPECT_FALSE(latin(QString(text).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))))) << text.toStdString();
  }
  ShootScreenIfAsked(dialog.get(), QStringLiteral("korean-file-dialog"));
}

}  // namespace
