#pragma once

#include <QDockWidget>
#include <QSize>

// A docking bar with a caption and a default size.
class CKvSizingControlBar : public QDockWidget {
  Q_OBJECT
public:
  explicit CKvSizingControlBar(QWidget* parent = nullptr);

  // style: CBRS_ALIGN_* bits give the default side.
  virtual bool Create(const QString& caption, QWidget* parent, QSize defaultSize, bool gripper, unsigned id,
                      unsigned style);
  void EnableDocking(unsigned sides);
  unsigned GetDlgCtrlID() const { return m_nID; }
  QSize DefaultSize() const { return m_defaultSize; }
  QSize sizeHint() const override;

protected:
  // Called once the bar exists, for derived bars to make their children.
  virtual int OnCreate() { return 0; }

private:
  unsigned m_nID = 0;
  QSize m_defaultSize;
};
