/*
 * Tests the application's start-up and shut-down paths. These cover failures of the kit
 * initializer, a command-line file that cannot be opened, the normal file window with three views
 * on one document, the status bar read meter, the about box, the static module table, registration
 * of the kit's system services, and the end-signal handlers. Each StartupTest points the profile
 * at a file in a fresh temporary folder, and TearDown puts back the static hooks a test may set,
 * so nothing leaks between tests. CNotifierCapture records message boxes instead of showing them,
 * which lets a test count them and read their text and flags.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <csignal>
#include <stdexcept>

#include "app/AboutDlg.h"
#include "app/EndSignals.h"
#include "app/MainFrame.h"
#include "app/StaticModules.h"
#include "app/TessaryApp.h"
#include "app/ViewClasses.h"
#include "fw/Document.h"
#include "fw/NotifierCapture.h"
#include "fw/Profile.h"
#include "fw/SDIDocTemplate.h"
#include "fw/View.h"
#include "kit/base/OdDbSystemServices.h"
#include "kit/base/OdError.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "tests/common/ShownWhole.h"
#include "uikit/CommandEvent.h"
#include "uikit/KvURLLinkButton.h"
#include "uikit/StatusBarEx.h"

#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // Redirecting the profile means every test starts from default settings and never reads or
    // writes the user's real configuration.
    CProfile::SetFileForTesting(m_dir.filePath("Tessary.conf"));
  }
  void TearDown() override {
    // The initializer and modal-runner hooks are static and outlive the app object, so they are
    // reset here to default-constructed functions.
    CTessaryApp::SetKitInitializer(CTessaryApp::KitInitializer());
    CDialog::SetModalRunner(CDialog::ModalRunner());
    CProfile::SetFileForTesting(QString());
  }
  // Counts top-level widgets that are CFrameWnd frames; the failure cases use it to prove that an
  // aborted start left no window behind.
  static int FrameWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<CFrameWnd*>(w)) ++n;
    return n;
  }
  QTemporaryDir m_dir;
};

}  // namespace

TEST_F(StartupTest, KitFailureShowsTheMessageAndMakesNoWindow) {
  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  // Three kinds of throw: the kit's own error, a standard exception, and a plain int. Each must
  // give the same single message and a failed start.
  for (const Case& c :
       {Case{"kit error", [] { throw OdError(eNotInitializedYet); }},
        Case{"other error", [] { throw std::runtime_error("boom"); }}, Case{"anything", [] { throw 42; }}}) {
    CNotifierCapture capture;
    CTessaryApp app;
    // The hook is installed after the app object exists but before InitInstance, which is where
    // the kit is initialised.
    CTessaryApp::SetKitInitializer([&](OdDbSystemServices*) { c.fail(); });
    EXPECT_FALSE(app.InitInstance()) << c.what;
    ASSERT_EQ(capture.Messages().size(), 1u) << c.what;
    EXPECT_EQ(capture.LastText(), QStringLiteral("DWGdirect Initialization error"));
    // Masking with 0x0F keeps only the button-set bits of the message type, so an icon flag cannot
    // change the outcome of the check.
    EXPECT_EQ(capture.Messages()[0].type & 0x0F, MB_OK);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.DocTemplates().empty());
    EXPECT_EQ(FrameWindows(), 0) << c.what;
    // A non-zero ExitInstance result is the process's failure exit code.
    EXPECT_NE(app.ExitInstance(), 0) << "the program ends with failure";
  }
}

// A file named on the command line that cannot be opened: the user is told which file and why,
// no window stays, and the program ends with failure. A file that opens starts as before.
TEST_F(StartupTest, AFileOnTheCommandLineThatCannotBeOpenedIsReportedAndEndsTheStart) {
  const QString missing = m_dir.filePath("no such plan.dwg");
  const QString folder = m_dir.filePath("a folder.dwg");
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    QString path;
    const char* reason;
  };
  // A path that does not exist and a folder that merely has a file's name each give their own
  // reason text.
  for (const Case& c : {Case{missing, "파일을 찾을 수 없습니다."}, Case{folder, "현재 파일을 읽을 수 없습니다."}}) {
    SCOPED_TRACE(c.path.toStdString());
    // The current folder is written before every case so the test can check that the failed start
    // leaves it untouched.
    CProfile::WriteString(QStringLiteral("PrgOption"), QStringLiteral("CURDIR"), m_dir.path());
    CNotifierCapture capture;
    CTessaryApp app;
    CTessaryApp::SetKitInitializer([](OdDbSystemServices*) {});
    app.SetCommandLine({c.path});
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.LastText(), c.path + QLatin1Char('\n') + QString::fromUtf8(c.reason));
    EXPECT_EQ(capture.Messages()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(FrameWindows(), 0);
    EXPECT_NE(app.ExitInstance(), 0);
    // The window that never showed keeps no placement: the user's last one stays.
    EXPECT_EQ(CProfile::GetString("Settings", "WindowPlacement"), QString());
    // Nor a folder: the one the user was in last time is where the next start opens.
    EXPECT_EQ(CProfile::GetString("PrgOption", "CURDIR"), m_dir.path());
  }

  // A small regular file at this path lets the command-line open succeed.
  const QString plan = m_dir.filePath("plan.dwg");
  QFile file(plan);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("AC1015");
  file.close();
  CNotifierCapture capture;
  CTessaryApp app;
  CTessaryApp::SetKitInitializer([](OdDbSystemServices*) {});
  app.SetCommandLine({plan});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(capture.Messages().empty());
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  // Even when a file is named on the command line, the file list stays the active view, while the
  // document takes the file's path and the title takes its name.
  EXPECT_TRUE(frame->GetActiveView()->IsKindOf(FileListViewClass()));
  EXPECT_EQ(frame->GetActiveDocument()->GetPathName(), plan);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessary - plan.dwg"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, StartsWithTheFileWindowOfThreeViewsOnOneDocument) {
  CNotifierCapture capture;
  CTessaryApp app;
  OdDbSystemServices* given = nullptr;
  CTessaryApp::SetKitInitializer([&](OdDbSystemServices* s) { given = s; });
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(capture.Messages().empty());
  // The two casts adjust the app pointer to its OdDbSystemServices base through CSystemServices,
  // so the comparison uses the same address the application hands to the initializer.
  EXPECT_EQ(given, static_cast<OdDbSystemServices*>(static_cast<CSystemServices*>(&app)));

  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(FrameWindows(), 1);
  // The first template is the file window; the other two share IDR_VIEWERTYPE, which ResourceIds.h
  // gives to both viewers.
  ASSERT_EQ(app.DocTemplates().size(), 3u);
  EXPECT_EQ(app.DocTemplates()[0]->GetResourceId(), IDR_MAINFRAME);
  EXPECT_EQ(app.DocTemplates()[1]->GetResourceId(), IDR_VIEWERTYPE);
  EXPECT_EQ(app.DocTemplates()[2]->GetResourceId(), IDR_VIEWERTYPE);
  ASSERT_NE(frame->GetActiveView(), nullptr);
  EXPECT_TRUE(frame->GetActiveView()->IsKindOf(FileListViewClass()));
  EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("Tessary - Velmora 아이티 파일뷰어 2.0"));
  CDocument* doc = frame->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Views().size(), 3u);

  // The title is set while the drawing view is active and is still shown after switching back to
  // the list, because it belongs to the one shared document.
  frame->SwitchView(DrawingViewClass());
  doc->SetTitle("/plans/a.dwg");
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessary - /plans/a.dwg"));
  frame->SwitchView(FileListViewClass());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessary - /plans/a.dwg"));

  // The rest of start-up: context menus in order, the XP look, the start-up folder.
  const auto& menus = app.GetContextMenuManager()->Order();
  // The context menus are registered in order with resource numbers 130, 5040 and 5042, which are
  // IDR_LIST_CONTEXT, IDR_DWG_ZOOM_MENU and IDR_IMAGE_ZOOM_MENU.
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0], (std::pair<QString, unsigned>("List Context menu", 130)));
  EXPECT_EQ(menus[1], (std::pair<QString, unsigned>("Zoom Context Dwg menu", 5040)));
  EXPECT_EQ(menus[2], (std::pair<QString, unsigned>("Zoom Context Image menu", 5042)));
  ASSERT_NE(app.m_pVisualManager, nullptr);
  EXPECT_EQ(CKvVisualManager::GetInstance(), app.m_pVisualManager);
  EXPECT_TRUE(app.m_pVisualManager->IsLook2000());
  EXPECT_EQ(app.m_strStartupFolder, QDir::currentPath());
  EXPECT_EQ(StartupFolder(), QDir::currentPath());
  EXPECT_EQ(app.m_crBackground, 0u);
  EXPECT_EQ(app.AppName(), QStringLiteral("Tessary"));
  EXPECT_EQ(app.RegistryKey(), QStringLiteral("VelmoraIT"));
  EXPECT_EQ(app.MaxRecentFiles(), 4u);
  // ExitInstance must also release the visual manager, which the next line checks.
  app.ExitInstance();
  EXPECT_EQ(app.m_pVisualManager, nullptr);
}

TEST_F(StartupTest, TheReadMeterSitsInTheStatusBarWithoutGrowingIt) {
  CTessaryApp app;
  CTessaryApp::SetKitInitializer([](OdDbSystemServices*) {});
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  QWidget* bar = frame->StatusBar();
  ASSERT_NE(bar, nullptr);
  QApplication::processEvents();
  // The height is read only after pending events are handled, so the status bar's layout has
  // settled first.
  const int before = bar->height();
  // The view above the bar would shrink and the drawing jump by as much, read after read.
  frame->ShowReadProgress(QString::fromUtf8("도면을 읽는 중... 40% (Esc: 중지)"), 40);
  QApplication::processEvents();
  auto* meter = bar->findChild<QWidget*>(QStringLiteral("readProgress"));
  ASSERT_NE(meter, nullptr);
  ExpectShownWhole(meter);
  EXPECT_EQ(bar->height(), before) << "while reading";
  // Empty text with -1 ends the progress display; the bar must go back to exactly the height it
  // had before.
  frame->ShowReadProgress(QString(), -1);
  QApplication::processEvents();
  EXPECT_EQ(bar->height(), before) << "after the read";
  app.ExitInstance();
}

TEST_F(StartupTest, AboutBoxFromEveryView) {
  CTessaryApp app;
  CTessaryApp::SetKitInitializer([](OdDbSystemServices*) {});
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  int shown = 0;
  // The runner stands in for the modal loop: it checks the dialog, shows it briefly for the layout
  // checks, and returns 1, the value of IDOK.
  CDialog::SetModalRunner([&](CDialog* dialog) {
    ++shown;
    EXPECT_EQ(dialog->GetTemplateId(), IDD_ABOUTBOX);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Tessary 정보"));
    auto* home = qobject_cast<CKvURLLinkButton*>(dialog->GetDlgItem(IDC_ABOUT_HOMEPAGE));
    auto* mail = qobject_cast<CKvURLLinkButton*>(dialog->GetDlgItem(IDC_ABOUT_MAIL));
    auto* notice = qobject_cast<QPlainTextEdit*>(dialog->GetDlgItem(IDC_ABOUT_NOTICE));
    EXPECT_TRUE(home && mail && notice);
    if (home && mail && notice) {
      EXPECT_EQ(home->text(), QString::fromUtf8("Velmora 아이티 홈페이지"));
      EXPECT_EQ(home->GetURL(), AboutHomePageUrl());
      EXPECT_TRUE(mail->GetURL().startsWith("mailto:"));
      EXPECT_TRUE(mail->text().startsWith(QString::fromUtf8("프로그램에 대한 문의 (")));
      EXPECT_TRUE(notice->isReadOnly());
      EXPECT_TRUE(notice->toPlainText().contains(QString::fromUtf8("Velmora 아이티")));
      dialog->show();
      // Only direct children are checked, because the dialog's controls sit on it directly.
      for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) ExpectShownWhole(control);
      // The two links share their row without covering each other.
      EXPECT_FALSE(home->geometry().intersects(mail->geometry()));
      ShootScreenIfAsked(dialog, QStringLiteral("about-%1").arg(shown));
      dialog->hide();
    }
    return 1;
  });
  // The about command is sent from each of the three views, so the runner must be called three
  // times.
  for (const CRuntimeClass* cls : {FileListViewClass(), ImageViewClass(), DrawingViewClass()}) {
    frame->SwitchView(cls);
    EXPECT_TRUE(SendCommand(frame, ID_APP_ABOUT)) << cls->m_lpszClassName;
  }
  EXPECT_EQ(shown, 3);
  app.ExitInstance();
}

// The table ends with an entry whose name is null. The loop stops there, and that entry's factory
// must be null too.
TEST(StaticModules, TableEndsWithANullEntryAndNamesEachModuleOnce) {
  QStringList names;
  const StaticModuleEntry* e = StaticModuleTable();
  for (; e->name; ++e) {
    EXPECT_NE(e->factory, nullptr);
    names << QString::fromUtf16(e->name);
  }
  EXPECT_EQ(e->factory, nullptr);
  // removeDuplicates returns how many names it dropped, so 0 means every module appears once.
  EXPECT_EQ(names.removeDuplicates(), 0);
#ifdef TESSARY_EXPECT_PLOTSTYLE
  EXPECT_TRUE(names.contains("PlotStyleServices"));
#endif
}

// No test initializer is installed here, so InitInstance starts the kit in its own way.
TEST_F(StartupTest, TheKitStartsWithTheApplicationsServices) {
  CNotifierCapture capture;
  {
    CTessaryApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(odSystemServices(), static_cast<OdDbSystemServices*>(static_cast<CSystemServices*>(&app)));
    app.ExitInstance();
  }
  // Gone with the application.
  EXPECT_EQ(odSystemServices(), nullptr);
}

// Logout and shutdown send SIGTERM (a terminal's end SIGHUP): the program is told in its event
// loop, where it leaves as on a normal exit, instead of dying with nothing kept.
TEST(EndSignals, EachEndSignalReachesTheEventLoopAndTheProcessLives) {
  // The static counter outlives the test, because the installed handlers stay for the rest of the
  // test program.
  static int ended = 0;  // the handlers stay for the rest of the test program
  ASSERT_TRUE(InstallEndSignalHandlers([] { ++ended; }));
  // A second install returns false, which is how the test shows that handlers are installed only
  // once per process.
  EXPECT_FALSE(InstallEndSignalHandlers([] {})) << "installed once per process";
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    const int before = ended;
    ASSERT_EQ(::raise(signal), 0);
    // The handler only passes the signal on to the event loop, so events are processed in
    // 10-millisecond slices, at most 100 times, until the counter moves.
    for (int i = 0; i < 100 && ended == before; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ended, before + 1);
  }
}
