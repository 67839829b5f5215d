#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

// A control a user can read: shown, inside its parent, and as large as what it shows
// (a label's or button's text or picture is not cut).
inline void ExpectShownWhole(const QWidget* control) {
  ASSERT_TRUE(control);
  SCOPED_TRACE(control->objectName().toStdString());
  EXPECT_TRUE(control->isVisible());
  if (const QWidget* parent = control->parentWidget()) {
    EXPECT_TRUE(parent->rect().contains(control->geometry()))
        << "control " << control->geometry().x() << "," << control->geometry().y() << " " << control->width() << "x"
        << control->height() << " in parent " << parent->width() << "x" << parent->height();
  }
  if (auto* label = qobject_cast<const QLabel*>(control); label && !label->text().contains(QLatin1Char('\n'))) {
    // A text read as markup loses what looks like a tag ("<Style 2>").
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()))
        << "shown as markup: " << label->text().toStdString();
  }
  if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control)) {
    const QSize hint = control->sizeHint();
    EXPECT_GE(control->width(), hint.width()) << "text or picture is cut";
    EXPECT_GE(control->height(), hint.height()) << "text or picture is cut";
  }
}

// TESSARY_SHOTS=<folder>: saves the whole screen (window manager frames included) as <name>.png
// once the window has been shown a moment; for looking at dialogs on a real display.
inline void ShootScreenIfAsked(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("TESSARY_SHOTS");
  if (folder.isEmpty() || !window) return;
  window->show();
  window->raise();
  window->activateWindow();
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 1200) {
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  if (QScreen* screen = QGuiApplication::primaryScreen())
    screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
