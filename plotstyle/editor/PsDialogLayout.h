#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <type_traits>

#include "fw/Dialog.h"

// Grows a label or button to what it shows (text or picture), never smaller than its template
// rectangle and never past its parent's right edge.
inline void PsFitToContents(QWidget* w) {
  QRect r = w->geometry();
  const QSize hint = w->sizeHint();
  int width = std::max(r.width(), hint.width());
  if (QWidget* parent = w->parentWidget(); parent && parent->width() > r.x())
    width = std::min(width, std::max(r.width(), parent->width() - r.x()));
  r.setWidth(width);
  r.setHeight(std::max(r.height(), hint.height()));
  w->setGeometry(r);
}

// Places a control of a dialog template: named by its id, at its dialog-unit rectangle.
template <class W>
W* PsPlaceControl(QWidget* parent, int id, int x, int y, int cx, int cy, const QString& text = QString()) {
  auto* w = new W(parent);
  if constexpr (requires { w->setText(text); }) {
    if (!text.isEmpty()) w->setText(text);
  }
  // File and style names are shown as they are: a "<" in them must not start markup.
  if constexpr (std::is_base_of_v<QLabel, W>) w->setTextFormat(Qt::PlainText);
  if (id != -1) w->setObjectName(QString::number(id));
  w->setGeometry(DialogUnitsToPixels(x, y, cx, cy));
  // Texts are measured in our face, which can be wider than the template's: never clip them.
  if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>) {
    if (!text.isEmpty()) PsFitToContents(w);
  }
  // Pages make their controls when first shown; children added then must be shown themselves.
  w->setVisible(true);
  return w;
}

inline void PsSetTemplateSize(QWidget* page, int cx, int cy) {
  page->setMinimumSize(DialogUnitsToPixels(0, 0, cx, cy).size());
}
