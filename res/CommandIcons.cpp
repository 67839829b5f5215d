/*
 * Maps a command id to its tool bar picture. Commands with a matching standard picture take it
 * from the application's current style. A group of zoom and print commands get a small drawn
 * square with a short text label from LabelIcon, and any other id gets a null icon. When
 * QApplication::style() returns null, the standard pictures also come back as null icons rather
 * than dereferencing a missing style.
 */
#include "res/CommandIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "res/CommandIds.h"

namespace {

// A small drawn picture for commands that the style has no picture for.
QIcon LabelIcon(const QString& label) {
  // 16 by 16 pixels is the buttonSize every tool bar in ToolBars.cpp declares. The fill is needed
  // because a new QPixmap's contents are undefined, and the corners outside the rounded square
  // must stay see-through.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(40, 40, 120));
  // The half-pixel offset puts the centre of the one-pixel antialiased pen on pixel centres, so
  // the border draws as a sharp line instead of being smeared over two pixels.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont font = painter.font();
  // Labels of two or more characters, such as "PV" or "1:1", need the 8-pixel size to fit inside
  // 16 pixels; a single character like "P" gets 11.
  font.setPixelSize(label.size() > 1 ? 8 : 11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, label);
  return QIcon(pixmap);
}

}  // namespace

QIcon CommandIcon(unsigned id) {
  QStyle* style = QApplication::style();
  // The lambda captures the style pointer once, so every case shares the null check.
  auto standard = [style](QStyle::StandardPixmap sp) { return style ? style->standardIcon(sp) : QIcon(); };
  switch (id) {
    case ID_VIEW_DETAIL: return standard(QStyle::SP_FileDialogDetailedView);
    case ID_OPEN_AUTOCAD: return standard(QStyle::SP_DialogOpenButton);
    case ID_UP_FOLDER: return standard(QStyle::SP_FileDialogToParent);
    case ID_REFRESH: return standard(QStyle::SP_BrowserReload);
    case ID_OPTIONS: return standard(QStyle::SP_FileDialogContentsView);
    case ID_VIEW_SETTINGS: return standard(QStyle::SP_FileDialogListView);
    case ID_HOMEPAGE: return standard(QStyle::SP_DirHomeIcon);
    case ID_APP_ABOUT: return standard(QStyle::SP_MessageBoxInformation);
    case ID_BACK_TO_FILES: return standard(QStyle::SP_ArrowBack);
    case ID_PREV_FILE: return standard(QStyle::SP_MediaSeekBackward);
    case ID_NEXT_FILE: return standard(QStyle::SP_MediaSeekForward);
    case ID_FILE_PRINT: return LabelIcon(QStringLiteral("P"));
    case ID_FILE_PRINT_PREVIEW: return LabelIcon(QStringLiteral("PV"));
    case ID_ZOOM_ALL: return LabelIcon(QStringLiteral("A"));
    // The image's "zoom all" shows it at its actual size.
    case ID_IMAGE_ZOOM_ALL: return LabelIcon(QStringLiteral("1:1"));
    case ID_ZOOM_WINDOW: return LabelIcon(QStringLiteral("W"));
    // The drawing view's and the image view's zoom-in commands share one picture, and so do the
    // two zoom-out commands below.
    case ID_ZOOM_IN:
    case ID_IMAGE_ZOOM_IN: return LabelIcon(QStringLiteral("+"));
    case ID_ZOOM_OUT:
    case ID_IMAGE_ZOOM_OUT: return LabelIcon(QStringLiteral("-"));
    case ID_ZOOM_MOVE: return LabelIcon(QStringLiteral("M"));
    default: return QIcon();
  }
}
