/*
 * Provides an up-down control of two stacked arrow buttons that steps an integer position within a
 * range and writes it into a buddy line edit. GetPos reads the buddy's text first, so a number the
 * user typed becomes the starting point of the next step.
 */
#include "plotstyle/editor/PsUpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "plotstyle/editor/PsEditorText.h"

CPsUpDown::CPsUpDown(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(this);
  auto* down = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  up->setObjectName(QStringLiteral("up"));
  down->setObjectName(QStringLiteral("down"));
  for (QToolButton* b : {up, down}) {
    // A held arrow keeps sending clicked, so the position keeps stepping.
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  connect(up, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CPsUpDown::SetBuddy(QLineEdit* buddy) {
  // The filter moves from the old buddy to the new one, so only one edit's arrow keys step this
  // control.
  if (m_pBuddy) m_pBuddy->removeEventFilter(this);
  m_pBuddy = buddy;
  if (m_pBuddy) m_pBuddy->installEventFilter(this);
}

bool CPsUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // Consuming the key keeps the edit from handling Up and Down itself.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CPsUpDown::SetRange(int lower, int upper) {
  // Bounds given in either order give the same range; the current position is clamped into the new
  // range.
  m_nLower = std::min(lower, upper);
  m_nUpper = std::max(lower, upper);
  m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
}

void CPsUpDown::SetPos(int pos) {
  m_nPos = std::clamp(pos, m_nLower, m_nUpper);
  if (m_pBuddy) m_pBuddy->setText(QString::number(m_nPos));
}

int CPsUpDown::GetPos() const {
  if (m_pBuddy) {
    std::optional<int> value = PsScanInt(m_pBuddy->text());
    // Text that is not a number, or lies outside the range, falls back to the last position set.
    if (value && *value >= m_nLower && *value <= m_nUpper) return *value;
  }
  return m_nPos;
}

void CPsUpDown::Step(int delta) {
  int pos = GetPos();
  // A step past a bound does nothing rather than clamping; with the range 0 to 32 at 32, Up leaves
  // 32.
  if (pos + delta < m_nLower || pos + delta > m_nUpper) return;
  SetPos(pos + delta);
}
