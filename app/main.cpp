#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <cstdlib>

#include "app/EndSignals.h"
#include "app/QtKorean.h"
#include "app/TessaryApp.h"
#include "fw/FrameWnd.h"
#include "util/qt/FontByFace.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  // QCoreApplication adopts the environment's locale; files never get decimal commas.
  std::setlocale(LC_NUMERIC, "C");
  InstallFaceSubstitutions();
  InstallKoreanQtTexts(qtApp);

  // Logout and shutdown leave through the event loop: the frame then keeps its settings as on
  // a normal exit.
  InstallEndSignalHandlers([] { QCoreApplication::exit(0); });

  CTessaryApp theApp;
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  theApp.SetCommandLine(args);
  if (!theApp.InitInstance()) return theApp.ExitInstance();

  // TESSARY_SCREENSHOT=<png>: save the main window shortly after start-up and quit (for checks).
  const QString shot = qEnvironmentVariable("TESSARY_SCREENSHOT");
  if (!shot.isEmpty()) {
    QTimer::singleShot(1500, [&theApp, shot] {
      if (CFrameWnd* frame = theApp.m_pMainWnd) frame->grab().save(shot);
      QApplication::quit();
    });
  }
  return theApp.Run();
}
