#pragma once

#include <QString>
#include <QWidget>

#include "fw/Dialog.h"

// Places a control of a dialog template: named by its id, at its dialog-unit rectangle.
template <class W>
W* PlaceControl(QWidget* parent, int id, int x, int y, int cx, int cy, const QString& text = QString()) {
  auto* w = new W(parent);
  if constexpr (requires { w->setText(text); }) {
    if (!text.isEmpty()) w->setText(text);
  }
  if (id != -1) w->setObjectName(QString::number(id));
  w->setGeometry(DialogUnitsToPixels(x, y, cx, cy));
  return w;
}

inline void SetTemplateSize(QWidget* page, int cx, int cy) {
  page->setMinimumSize(DialogUnitsToPixels(0, 0, cx, cy).size());
}
