/*
 * The application object maps its commands, starts the drawing kit with itself as the system
 * services, and registers the file list and the two viewers as templates that share the document
 * and main frame classes. It then opens the window from the command line. The kit is started by an
 * initializer set beforehand or else by odInitialize, and the destructor ends it only while it
 * still uses this object's services.
 */
#include "app/TessaryApp.h"

#include <QDir>
#include <cstdlib>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/StaticModules.h"
#include "app/ViewClasses.h"
#include "browser/TessaryDoc.h"
#include "browser/thumbs/ThumbnailCache.h"
#include "fw/FrameWnd.h"
#include "fw/Notifier.h"
#include "fw/SDIDocTemplate.h"
#include "kit/base/OdDbSystemServices.h"
#include "kit/base/RxModule.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/KvToolBar.h"
#include "viewer/drawing/ADwgViewerView.h"

IMPLEMENT_DYNAMIC(CTessaryApp, CSDIWinApp)

namespace {

// The folder current at start, for code that has no application object; it stays empty until
// InitInstance sets it.
QString g_strStartupFolder;

// Empty until SetKitInitializer gives it a function; InitInstance then calls that function instead
// of odInitialize.
CTessaryApp::KitInitializer& KitInit() {
  static CTessaryApp::KitInitializer initializer;
  return initializer;
}

}  // namespace

// Null when the running application is not a CTessaryApp.
CTessaryApp* TheApp() { return dynamic_cast<CTessaryApp*>(AfxGetApp()); }

const QString& StartupFolder() { return g_strStartupFolder; }

CTessaryApp::CTessaryApp() {
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
}

CTessaryApp::~CTessaryApp() {
  // The kit must not keep services that are going away.
  if (odSystemServices() == static_cast<OdDbSystemServices*>(static_cast<CSystemServices*>(this))) odUninitialize();
}

void CTessaryApp::SetKitInitializer(KitInitializer initializer) { KitInit() = std::move(initializer); }

bool CTessaryApp::InitInstance() {
  SetRegistryKey(QStringLiteral("VelmoraIT"));
  LoadStdProfileSettings(4);
  // The built-in modules are registered before the kit starts, and before the load of
  // PlotSettingsValidator near the end asks for one by name.
  RegisterStaticModules();
  InitMouseManager();
  InitKeyboardManager();

  // Any exception from either start shows a message and ends the start with a failing exit code,
  // before the services are handed to the kit.
  try {
    if (KitInit())
      KitInit()(static_cast<CSystemServices*>(this));
    else
      odInitialize(static_cast<CSystemServices*>(this));
  } catch (...) {
    AfxMessageBox(QStringLiteral("DWGdirect Initialization error"), MB_OK);
    m_nExitCode = EXIT_FAILURE;
    return false;
  }
  // The kit's warnings and the host services' questions go through the program's message boxes.
  setSystemServices(static_cast<CSystemServices*>(this));
  setYesNoQuestion([](const OdString& text) {
    return AfxMessageBox(QString::fromStdU16String(text.c_str()), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
  });
  setWarningHandler([this](const OdString& text) { confirmWarning(text); });
  // Drawing views read files and take their palette through the application's services.
  CADwgViewerView::SetHostServices(this);

  // The three templates differ only in their view; the image and drawing viewers share one
  // resource ID.
  AddDocTemplate(new CSDIDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTessaryDoc), RUNTIME_CLASS(CMainFrame),
                                     FileListViewClass(), -1, 0, 0));
  AddDocTemplate(new CSDIDocTemplate(IDR_VIEWERTYPE, RUNTIME_CLASS(CTessaryDoc), RUNTIME_CLASS(CMainFrame),
                                     ImageViewClass(), -1, 0, 0));
  AddDocTemplate(new CSDIDocTemplate(IDR_VIEWERTYPE, RUNTIME_CLASS(CTessaryDoc), RUNTIME_CLASS(CMainFrame),
                                     DrawingViewClass(), -1, 0, 0));

  // The current instance is deleted before the new style is made; ExitInstance deletes the one
  // held in m_pVisualManager.
  delete CKvVisualManager::GetInstance();
  m_pVisualManager = new CXPStyle;
  CKvVisualManager::GetInstance()->SetLook2000(true);

  m_strStartupFolder = QDir::currentPath();
  g_strStartupFolder = m_strStartupFolder;

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo, m_args);
  // A false result ends the start before the window is shown or stale thumbnail folders are swept.
  if (!ProcessShellCommand(cmdInfo)) return false;

  m_pMainWnd->show();
  m_pMainWnd->update();
  // Thumbnail cache folders of runs that were killed go now, not only when this run makes one.
  CThumbnailCache::Shared().SweepStaleFolders();

  CKvToolBar::ResetAll();
  if (GetKeyboardManager()) GetKeyboardManager()->ResetAll();

  odrxDynamicLinker()->loadApp(OdString(u"PlotSettingsValidator"));
  SetPlotStylePaths();
  return true;
}

int CTessaryApp::ExitInstance() {
  KVCBCleanUp();
  delete m_pVisualManager;
  m_pVisualManager = nullptr;
  return CSDIWinApp::ExitInstance();
}

void CTessaryApp::OnAppAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

void CTessaryApp::RegisterContextMenus() {
  CKvContextMenuManager* manager = GetContextMenuManager();
  manager->AddMenu(QStringLiteral("List Context menu"), IDR_LIST_CONTEXT);
  manager->AddMenu(QStringLiteral("Zoom Context Dwg menu"), IDR_DWG_ZOOM_MENU);
  manager->AddMenu(QStringLiteral("Zoom Context Image menu"), IDR_IMAGE_ZOOM_MENU);
}
