/*
 * Keeps the most recently constructed application as the one AfxGetApp returns, with its
 * templates, profile access, recent files and printer, and the standard file commands. The
 * constructor also maps the exit command to closing the main window. ParseCommandLine feeds each
 * argument to CCommandLineInfo, and ProcessShellCommand then runs the chosen command, setting a
 * failing exit code when it could not.
 */
#include "fw/WinApp.h"

#include <QApplication>
#include <QPrinter>
#include <cstdlib>

#include "fw/DocTemplate.h"
#include "fw/FrameWnd.h"
#include "fw/PrintLoop.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "uikit/FileDialogs.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_pApp = nullptr;

CWinApp::FileChooser& OpenChooser() {
  // One chooser for the whole program, shared by every application object; empty until a test sets
  // one.
  static CWinApp::FileChooser chooser;
  return chooser;
}

}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }

CFrameWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

void CCommandLineInfo::ParseParam(const QString& param, bool bFlag, bool) {
  if (bFlag || param.isEmpty()) return;
  // Only the first plain argument is taken; later ones and every flag are ignored.
  if (m_strFileName.isEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

CWinApp::CWinApp(const QString& appName)
    : m_strAppName(appName.isEmpty() ? LoadStringRes(AFX_IDS_APP_TITLE) : appName) {
  // The newest application replaces any earlier one here; the destructor clears it only if it is
  // still this one.
  g_pApp = this;
  MapCommand(ID_APP_EXIT, [this] {
    if (m_pMainWnd) m_pMainWnd->OnClose();
  });
}

CWinApp::~CWinApp() {
  // The main window goes first: its views still name the templates' document.
  delete m_pMainWnd;
  for (CDocTemplate* t : m_templates) delete t;
  if (g_pApp == this) g_pApp = nullptr;
}

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run() {
  m_nExitCode = QApplication::exec();
  return ExitInstance();
}

void CWinApp::SetRegistryKey(const QString& company) {
  m_strRegistryKey = company;
  CProfile::SetRegistryKey(company, m_strAppName);
}

void CWinApp::LoadStdProfileSettings(unsigned nMaxMRU) {
  m_nMaxMRU = nMaxMRU;
  m_recentFiles.clear();
  // Reads entries File1 to FileN of the recent file section and skips empty ones, so four slots
  // with File2 empty leave three paths.
  for (unsigned i = 1; i <= nMaxMRU; ++i) {
    const QString file = CProfile::GetString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i));
    if (!file.isEmpty()) m_recentFiles << file;
  }
}

int CWinApp::GetProfileInt(const QString& section, const QString& entry, int nDefault) {
  return CProfile::GetInt(section, entry, nDefault);
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry, const QString& strDefault) {
  return CProfile::GetString(section, entry, strDefault);
}

bool CWinApp::WriteProfileInt(const QString& section, const QString& entry, int value) {
  return CProfile::WriteInt(section, entry, value);
}

bool CWinApp::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
  return CProfile::WriteString(section, entry, value);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate) m_templates.push_back(pTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, const QStringList& args) {
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    // A lone '-' is not a flag: args "-x a.txt" give ParseParam("x", flag) and then ("a.txt",
    // last), which sets up the file open.
    const bool flag = arg.startsWith(QLatin1Char('-')) && arg.size() > 1;
    info.ParseParam(flag ? arg.mid(1) : arg, flag, i == args.size() - 1);
  }
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  bool done = false;
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      // OnFileNew reports nothing, so success is judged by a main window existing afterwards.
      done = m_pMainWnd != nullptr;
      break;
    case CCommandLineInfo::FileOpen:
      // The open reports its own failure to the user.
      done = !m_templates.empty() && m_templates.front()->OpenDocumentFile(info.m_strFileName) != nullptr;
      break;
    case CCommandLineInfo::FileNothing: done = true; break;
  }
  // A start that could not do what its command line asked ends the program with failure.
  if (!done) m_nExitCode = EXIT_FAILURE;
  return done;
}

void CWinApp::OnFileNew() {
  // Only templates that name new documents are offered; the first of them is used.
  for (CDocTemplate* t : m_templates) {
    QString name;
    if (t->GetDocString(name, CDocTemplate::fileNewName) && !name.isEmpty()) {
      t->OpenDocumentFile(QString());
      return;
    }
  }
}

void CWinApp::SetFileOpenChooser(FileChooser chooser) { OpenChooser() = std::move(chooser); }

void CWinApp::OnFileOpen() {
  // A chooser set for tests replaces the file dialog; the path always goes to the first template.
  const QString path = OpenChooser() ? OpenChooser()() : GetOpenFileName(m_pMainWnd);
  if (path.isEmpty() || m_templates.empty()) return;
  m_templates.front()->OpenDocumentFile(path);
}

QPrinter* CWinApp::GetPrinter() {
  // Made on first use at high resolution and kept, so print setup choices carry over to every
  // later print run.
  if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return m_pPrinter.get();
}

void CWinApp::OnFilePrintSetup() { RunPrintDialog(GetPrinter(), m_pMainWnd); }
