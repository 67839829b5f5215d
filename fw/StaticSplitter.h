#pragma once

#include <QSize>
#include <QWidget>

class CView;
class QGridLayout;
struct CCreateContext;

// A splitter with a fixed grid of panes, each holding one view.
class CStaticSplitter : public QWidget {
  Q_OBJECT
public:
  explicit CStaticSplitter(QWidget* parent = nullptr);
  bool CreateStatic(QWidget* parent, int rows, int cols, unsigned id);
  // Creates a view of the context's class in the pane; null when it cannot be made.
  CView* CreateView(int row, int col, CCreateContext* pContext, QSize initialSize);
  QWidget* GetPane(int row, int col) const;
  // The window id a pane carries while its splitter is shown.
  static unsigned IdFromRowCol(int row, int col);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  unsigned GetDlgCtrlID() const { return property("dlgCtrlId").toUInt(); }
  void SetDlgCtrlID(unsigned id) { setProperty("dlgCtrlId", id); }

private:
  QGridLayout* m_pGrid = nullptr;
  int m_nRows = 0;
  int m_nCols = 0;
};
