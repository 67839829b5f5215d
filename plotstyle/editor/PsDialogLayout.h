#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <algorithm>
#include <type_traits>
#include <QWidget>

#include "fw/Dialog.h"

// Places a control of a dialog template: named by its id, at its dialog-unit rectangle.
template <class W>
W* PsPlaceControl(QWidget* parent, int id, int x, int y, int cx, int cy, const QString& text = QString()) {
  auto* w = new W(parent);
  if constexpr (requires { w->setText(text); }) {
    if (!text.isEmpty()) w->setText(text);
  }
  if (id != -1) w->setObjectName(QString::number(id));
  QRect r = DialogUnitsToPixels(x, y, cx, cy);
  // Texts are measured in our face, which can be wider than the template's: never clip them.
  if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>) {
    if (!text.isEmpty()) r.setWidth(std::max(r.width(), w->sizeHint().width()));
  }
  w->setGeometry(r);
  // Pages make their controls when first shown; children added then must be shown themselves.
  w->setVisible(true);
  return w;
}

inline void PsSetTemplateSize(QWidget* page, int cx, int cy) {
  page->setMinimumSize(DialogUnitsToPixels(0, 0, cx, cy).size());
}
