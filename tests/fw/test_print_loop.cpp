/*
 * Checks that RunPrintLoop calls a view's printing hooks in order: prepare, then, unless the
 * dialog is cancelled, begin, one OnPrint per page, and end. PagedView records each hook in
 * m_calls. The fixture points the application's printer at a PDF file in a temporary folder, so no
 * printing device is needed. TearDown puts the dialog and preview runners back. The arguments
 * after the view choose direct printing, which skips the dialog, and preview, which goes through
 * the preview runner.
 */
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "fw/PrintLoop.h"
#include "fw/View.h"
#include "fw/WinApp.h"

#include <gtest/gtest.h>

namespace {

class PagedView : public CView {
public:
  explicit PagedView(unsigned pages) : m_nPages(pages) {}
  bool OnPreparePrinting(CPrintInfo* pInfo) override {
    m_calls << QStringLiteral("prepare");
    // Zero leaves the maximum page unset; the second test expects the loop to print exactly one
    // page then.
    if (m_nPages) pInfo->SetMaxPage(m_nPages);
    // With a cancelling dialog runner, the third test expects the hooks to stop after "prepare".
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(QPainter*, CPrintInfo*) override { m_calls << QStringLiteral("begin"); }
  void OnPrint(QPainter* painter, CPrintInfo* pInfo) override {
    m_calls << QStringLiteral("page%1").arg(pInfo->m_nCurPage);
    EXPECT_FALSE(pInfo->m_rectDraw.isEmpty());
    // Drawing something gives the PDF content, so the first test can check that out.pdf is not
    // empty.
    painter->drawLine(0, 0, 100, 100);
  }
  void OnEndPrinting(QPainter*, CPrintInfo*) override { m_calls << QStringLiteral("end"); }
  unsigned m_nPages;
  QStringList m_calls;
};

class PrintLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_app.GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    m_app.GetPrinter()->setOutputFileName(m_dir.filePath("out.pdf"));
  }
  void TearDown() override {
    // Resets both runners because the lambdas capture a test's locals and must not outlive it.
    SetPrintDialogRunner(PrintDialogRunner());
    SetPrintPreviewRunner(PrintPreviewRunner());
  }
  QTemporaryDir m_dir;
  // Declared after m_dir, so the application is destroyed before the folder holding its output.
  CWinApp m_app;
};

}  // namespace

TEST_F(PrintLoopTest, HooksRunInOrderForEveryPage) {
  int dialogs = 0;
  // The comma expression counts the call and then accepts the dialog.
  SetPrintDialogRunner([&](QPrinter*, QWidget*) { return ++dialogs, true; });
  PagedView view(3);
  EXPECT_TRUE(RunPrintLoop(&view, false, false));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(view.m_calls, (QStringList{"prepare", "begin", "page1", "page2", "page3", "end"}));
  EXPECT_GT(QFileInfo(m_dir.filePath("out.pdf")).size(), 0);
}

TEST_F(PrintLoopTest, UnknownPageCountPrintsOnePageAndDirectSkipsTheDialog) {
  int dialogs = 0;
  SetPrintDialogRunner([&](QPrinter*, QWidget*) { return ++dialogs, true; });
  PagedView view(0);
  EXPECT_TRUE(RunPrintLoop(&view, true, false));
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(view.m_calls, (QStringList{"prepare", "begin", "page1", "end"}));
}

TEST_F(PrintLoopTest, CancelledDialogPrintsNothing) {
  SetPrintDialogRunner([](QPrinter*, QWidget*) { return false; });
  PagedView view(2);
  EXPECT_FALSE(RunPrintLoop(&view, false, false));
  EXPECT_EQ(view.m_calls, QStringList{"prepare"});
}

TEST_F(PrintLoopTest, PreviewPaintsThroughTheLoop) {
  int previews = 0;
  SetPrintPreviewRunner([&](QPrinter* printer, QWidget*, const std::function<void(QPrinter*)>& paint) {
    ++previews;
    // The runner calls paint itself, as a preview would, so the hooks run through the loop once.
    paint(printer);
  });
  PagedView view(2);
  EXPECT_TRUE(RunPrintLoop(&view, false, true));
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(view.m_calls, (QStringList{"prepare", "begin", "page1", "page2", "end"}));
}
