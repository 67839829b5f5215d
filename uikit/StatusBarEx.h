#pragma once

#include <QColor>
#include <QStatusBar>
#include <vector>

class QLabel;

// Pane styles.
enum : unsigned { SBPS_NORMAL = 0, SBPS_NOBORDERS = 0x0100, SBPS_POPOUT = 0x0200, SBPS_STRETCH = 0x0800 };

// One pane of an extended status bar: a label with its own colours and mode.
class CPaneInfo {
public:
  explicit CPaneInfo(QLabel* label) : m_pLabel(label) {}
  void SetMode(unsigned mode);
  unsigned GetMode() const { return m_nMode; }
  // Colours are 0x00BBGGRR values.
  void SetFgColor(unsigned color, unsigned reserved = 0);
  void SetBkColor(unsigned color, unsigned color2 = 0);
  QColor FgColor() const { return m_fg; }
  QColor BkColor() const { return m_bk; }
  QLabel* Label() const { return m_pLabel; }

private:
  void Apply();
  QLabel* m_pLabel;
  unsigned m_nMode = 0;
  QColor m_fg;
  QColor m_bk;
};

// A status bar of panes, each with an indicator id, a width, a style and colours.
class CStatusBarEx : public QStatusBar {
  Q_OBJECT
public:
  explicit CStatusBarEx(QWidget* parent = nullptr);
  ~CStatusBarEx() override;

  bool CreateStatusBar(QWidget* parent, const unsigned* indicators, int count, unsigned flags);
  void SetPaneInfo(int index, unsigned id, unsigned style, int width);
  CPaneInfo* GetPaneInfoEx(int index);
  bool SetPaneText(int index, const QString& text);
  QString GetPaneText(int index) const;
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  unsigned GetItemID(int index) const;
  // The widget that shows a pane; null for no such pane.
  QWidget* PaneWidget(int index) const;

private:
  struct Pane {
    unsigned id;
    QLabel* label;
    CPaneInfo* info;
  };
  std::vector<Pane> m_panes;
};

// 0x00BBGGRR <-> QColor.
inline QColor ColorFromRef(unsigned ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }
inline unsigned RefFromColor(const QColor& c) {
  return static_cast<unsigned>(c.red()) | (static_cast<unsigned>(c.green()) << 8) |
         (static_cast<unsigned>(c.blue()) << 16);
}
inline constexpr unsigned RGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
