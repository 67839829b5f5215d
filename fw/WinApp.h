#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "fw/CmdTarget.h"

class CDocTemplate;
class CFrameWnd;
class QPrinter;

// The standard command line: no argument opens a new document, a path opens that file.
class CCommandLineInfo {
public:
  enum Shell { FileNew, FileOpen, FileNothing };
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const QString& param, bool bFlag, bool bLast);
  Shell m_nShellCommand = FileNew;
  QString m_strFileName;
};

// The framework application: document templates, the profile, the printer, and the commands
// new, open and print setup.
class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
public:
  // An empty name takes the name from string resource 57344.
  explicit CWinApp(const QString& appName = QString());
  ~CWinApp() override;

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance();
  // Runs the message loop and then ExitInstance; returns the program's exit code.
  virtual int Run();

  void SetRegistryKey(const QString& company);
  void LoadStdProfileSettings(unsigned nMaxMRU = 4);
  unsigned MaxRecentFiles() const { return m_nMaxMRU; }
  int GetProfileInt(const QString& section, const QString& entry, int nDefault);
  QString GetProfileString(const QString& section, const QString& entry, const QString& strDefault = QString());
  bool WriteProfileInt(const QString& section, const QString& entry, int value);
  bool WriteProfileString(const QString& section, const QString& entry, const QString& value);

  void AddDocTemplate(CDocTemplate* pTemplate);  // owned by the application
  const std::vector<CDocTemplate*>& DocTemplates() const { return m_templates; }

  void ParseCommandLine(CCommandLineInfo& info, const QStringList& args);
  // False when the document the command line asks for could not be made or opened (the open
  // has told the user why); the program's exit code is then a failure.
  bool ProcessShellCommand(CCommandLineInfo& info);

  void OnFileNew();
  void OnFileOpen();
  void OnFilePrintSetup();
  // The printer shared by every print run (made on first use).
  QPrinter* GetPrinter();

  // File open chooser; replaceable for tests. Returns an empty path when cancelled.
  using FileChooser = std::function<QString()>;
  static void SetFileOpenChooser(FileChooser chooser);

  const QString& AppName() const { return m_strAppName; }
  const QString& RegistryKey() const { return m_strRegistryKey; }

  CFrameWnd* m_pMainWnd = nullptr;
  int m_nExitCode = 0;

private:
  QString m_strAppName;
  QString m_strRegistryKey;
  unsigned m_nMaxMRU = 0;
  QStringList m_recentFiles;
  std::vector<CDocTemplate*> m_templates;
  std::unique_ptr<QPrinter> m_pPrinter;
};

CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
