#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "fw/NotifierCapture.h"
#include "fw/SDIDocTemplate.h"
#include "res/ResourceIds.h"
#include "tests/fw/FwTestApp.h"

#include <gtest/gtest.h>

namespace {

// A program of one template that has opened nothing yet.
class OpenApp : public CSDIWinApp {
public:
  OpenApp() {
    AddDocTemplate(new CSDIDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                       RUNTIME_CLASS(ListView), -1, 0, 0));
  }
  CSingleDocTemplate* Template() const { return dynamic_cast<CSingleDocTemplate*>(DocTemplates().front()); }
};

int FrameWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<CFrameWnd*>(w)) ++n;
  return n;
}

}  // namespace

// The command line's file that cannot be opened: the open tells the user which file and why, the
// window and document made for it go at once, and the program's exit code is a failure. A later
// open starts afresh.
TEST(ShellCommand, AFileThatCannotBeOpenedIsReportedAndLeavesNothingBehind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CNotifierCapture capture;
  OpenApp app;
  CCommandLineInfo info;
  const QString missing = dir.filePath("missing.txt");
  app.ParseCommandLine(info, {missing});
  ASSERT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_FALSE(app.ProcessShellCommand(info));
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.LastText(), missing + QString::fromUtf8("\n파일을 찾을 수 없습니다."));
  EXPECT_EQ(capture.Messages()[0].caption, QStringLiteral("Tessary"));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.Template()->GetOnlyDocument(), nullptr);
  EXPECT_EQ(FrameWindows(), 0);
  EXPECT_EQ(app.ExitInstance(), EXIT_FAILURE);

  const QString present = dir.filePath("present.txt");
  QFile file(present);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  CWinApp::SetFileOpenChooser([&present] { return present; });
  app.OnFileOpen();
  CWinApp::SetFileOpenChooser({});
  ASSERT_NE(app.m_pMainWnd, nullptr);
  ASSERT_NE(app.Template()->GetOnlyDocument(), nullptr);
  EXPECT_EQ(app.Template()->GetOnlyDocument()->GetPathName(), present);
  EXPECT_EQ(app.Template()->GetOnlyDocument()->Views().size(), 1u);
  EXPECT_EQ(capture.Messages().size(), 1u);
}

// Without a file, or with one that opens, the start succeeds and the exit code stays 0.
TEST(ShellCommand, NewOrReadableFileStartsTheProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString present = dir.filePath("present.txt");
  QFile file(present);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  for (const QStringList& args : {QStringList(), QStringList{present}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    CNotifierCapture capture;
    OpenApp app;
    CCommandLineInfo info;
    app.ParseCommandLine(info, args);
    EXPECT_TRUE(app.ProcessShellCommand(info));
    EXPECT_TRUE(capture.Messages().empty());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.Template()->GetOnlyDocument()->GetPathName(), args.isEmpty() ? QString() : present);
    EXPECT_EQ(app.ExitInstance(), 0);
  }
}
