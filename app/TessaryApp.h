#pragma once

#include <QString>
#include <functional>

#include "fw/SDIWinApp.h"
#include "uikit/KvWorkspace.h"
#include "viewer/services/HostAppServices.h"
#include "viewer/services/SystemServices.h"

class CXPStyle;

// The program's one application object: the framework application, the UI kit's workspace, and
// the drawing kit's system and host application services.
class CTessaryApp : public CSDIWinApp, public CKvWorkspace, public CSystemServices, public CHostAppServices {
  DECLARE_DYNAMIC(CTessaryApp)
public:
  CTessaryApp();
  ~CTessaryApp() override;

  bool InitInstance() override;
  int ExitInstance() override;
  void OnAppAbout();

  // Start-up's kit initialisation; replaceable so that tests can make it fail.
  using KitInitializer = std::function<void(OdDbSystemServices* services)>;
  static void SetKitInitializer(KitInitializer initializer);  // empty restores odInitialize
  // The command line start-up processes (the program's arguments without its name).
  void SetCommandLine(const QStringList& args) { m_args = args; }

  unsigned m_crBackground = 0;  // drawing background, black
  CXPStyle* m_pVisualManager = nullptr;
  QString m_strStartupFolder;

protected:
  void RegisterContextMenus() override;

private:
  QStringList m_args;
};

// The application object (null before it is made).
CTessaryApp* TheApp();
// The start-up folder, where the thumbnail cache lives; written once at start-up.
const QString& StartupFolder();
