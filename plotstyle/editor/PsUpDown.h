#pragma once

#include <QWidget>

class QLineEdit;

// An up-down control that keeps an integer position within its range and writes it into its
// buddy edit as decimal text; its arrows step the position.
class CPsUpDown : public QWidget {
  Q_OBJECT
public:
  explicit CPsUpDown(QWidget* parent = nullptr);

  // The buddy's Up and Down keys step the position too.
  void SetBuddy(QLineEdit* buddy);
  void SetRange(int lower, int upper);
  int GetLower() const { return m_nLower; }
  int GetUpper() const { return m_nUpper; }
  // Clamped to the range; the buddy shows the new position.
  void SetPos(int pos);
  // The buddy's number when it holds one within the range, else the last position.
  int GetPos() const;
  void Step(int delta);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* m_pBuddy = nullptr;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
};
