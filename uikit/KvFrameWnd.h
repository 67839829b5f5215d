#pragma once

#include <QMainWindow>

#include "uikit/CommandActions.h"
#include "uikit/CommandEvent.h"

class QDockWidget;
class CKvSizingControlBar;

// Docking sides, as the bars and the frame take them.
enum : unsigned {
  CBRS_ALIGN_LEFT = 0x1000,
  CBRS_ALIGN_TOP = 0x2000,
  CBRS_ALIGN_RIGHT = 0x4000,
  CBRS_ALIGN_BOTTOM = 0x8000,
  CBRS_ALIGN_ANY = 0xF000
};

// The UI kit's frame: a main window with docking bars and menu bar support. Commands sent to it
// (menus, tool bars, buttons) arrive in RouteCommand; their states are asked of RouteUpdateCommand.
class CKvFrameWnd : public QMainWindow {
  Q_OBJECT
public:
  explicit CKvFrameWnd(QWidget* parent = nullptr);
  ~CKvFrameWnd() override;

  CCommandActions& CommandActions() { return *m_pActions; }

  void EnableDocking(unsigned sides);
  unsigned DockingSides() const { return m_nDockSides; }
  // Docks the bar on its own allowed side (left first).
  void DockControlBar(QDockWidget* bar);
  // Docks the bar below another bar on the same side.
  void DockControlBarBottomOf(QDockWidget* bar, QDockWidget* above);
  void ShowControlBar(QWidget* bar, bool show, bool delay = false);

  // The kit's close: closes the window.
  virtual void OnClose();
  // Lets the frame look at a key pressed in any of its windows before that window gets it;
  // true when the frame consumed it.
  virtual bool PreTranslateMessage(QWidget* target, QKeyEvent* event);

protected:
  // Command routing hooks: return true when handled.
  virtual bool RouteCommand(unsigned id);
  virtual bool RouteUpdateCommand(CUpdateCommandEvent& state);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  CCommandActions* m_pActions;
  unsigned m_nDockSides = 0;
  bool m_bInCloseEvent = false;
  bool m_bCloseAccepted = false;
};

Qt::DockWidgetArea DockAreaFromStyle(unsigned style);
