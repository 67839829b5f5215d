#pragma once

#include <QToolBar>

class CCommandActions;

// Tool bar style bits the program passes.
enum : unsigned {
  TBSTYLE_FLAT = 0x0800,
  CBRS_GRIPPER = 0x00400000,
  CBRS_TOOLTIPS = 0x0010,
  CBRS_FLYBY = 0x0020,
  CBRS_SIZE_DYNAMIC = 0x0040,
  CBRS_BORDER_BOTTOM = 0x0800
};

// A tool bar filled from a tool bar resource with its frame's command actions.
class CKvToolBar : public QToolBar {
  Q_OBJECT
public:
  explicit CKvToolBar(QWidget* parent = nullptr);
  ~CKvToolBar() override;

  bool CreateEx(QWidget* parent, unsigned ctrlStyle, unsigned style, unsigned id);
  // Loads the buttons of resource id; false when there is no such resource or no frame actions.
  bool LoadToolBar(unsigned id);
  // Loads with the given action registry.
  bool LoadToolBar(unsigned id, CCommandActions& actions);
  unsigned GetDlgCtrlID() const { return m_nID; }
  unsigned ResourceId() const { return m_nResourceId; }

  // Class-wide: restores every tool bar's buttons to its resource.
  static void ResetAll();
  static bool m_bAltCustomization;

private:
  unsigned m_nID = 0;
  unsigned m_nResourceId = 0;
};
