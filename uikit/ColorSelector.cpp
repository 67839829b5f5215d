/*
 * A colour button holds a 0x00BBGGRR value and repaints its swatch icon on each change. A click
 * asks a chooser shared by all selectors or, when none is set, Qt's colour dialog. Only a
 * confirmed choice is stored and announced through colorChanged.
 */
#include "uikit/ColorSelector.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "uikit/StatusBarEx.h"

namespace {

// A function-local static, so every selector shares one chooser, which stays empty until
// SetColorChooser is called.
CColorSelector::ColorChooser& colorChooser() {
  static CColorSelector::ColorChooser chooser;
  return chooser;
}

}  // namespace

CColorSelector::CColorSelector(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &CColorSelector::Choose);
  UpdateSwatch();
}

void CColorSelector::SelectColor(unsigned color) {
  // The top byte is dropped; for example, 0xFF112233 is stored as 0x00112233.
  m_nColor = color & 0x00FFFFFFu;
  UpdateSwatch();
}

void CColorSelector::SetColorChooser(ColorChooser chooser) { colorChooser() = std::move(chooser); }

void CColorSelector::Choose() {
  unsigned color = m_nColor;
  bool ok = false;
  if (colorChooser()) {
    ok = colorChooser()(color, this);
  } else {
    const QColor chosen = QColorDialog::getColor(ColorFromRef(m_nColor), this);
    ok = chosen.isValid();
    if (ok) color = RefFromColor(chosen);
  }
  // A cancel keeps the old colour and emits nothing.
  if (!ok) return;
  SelectColor(color);
  emit colorChanged(m_nColor);
}

void CColorSelector::UpdateSwatch() {
  QPixmap swatch(24, 12);
  swatch.fill(ColorFromRef(m_nColor));
  QPainter painter(&swatch);
  painter.setPen(Qt::gray);
  // With a one-pixel pen, drawRect(0, 0, 23, 11) outlines exactly the 24 by 12 pixmap.
  painter.drawRect(0, 0, 23, 11);
  painter.end();
  setIcon(QIcon(swatch));
  setIconSize(swatch.size());
}
