/*
 * Checks that AnchoredPosition places a size inside a reference rectangle at each of nine anchors,
 * treats any other anchor value as the centre, and clamps negative coordinates to zero. It also
 * checks that PlaceWindow moves a widget's frame, without resizing it, against the primary
 * screen's available area when no reference is given or the last argument is 1, and otherwise
 * against the reference window's frame.
 */
#include "util/qt/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowPlacement, AnchorTable) {
  // Right and bottom anchors put the far edge on the reference edge, e.g. x = 500 - 101 = 399 and
  // y = 350 - 51 = 299.
  const QRect ref(100, 50, 400, 300);  // L=100 T=50 R=500 B=350
  const QSize size(101, 51);
  struct Case {
    unsigned anchor;
    QPoint expected;
  };
  // Centre: 100 + (400 - 101) / 2 = 249, 50 + (300 - 51) / 2 = 174 (halves truncate).
  const Case cases[] = {
      {WA_TOPLEFT, {100, 50}},
      {WA_TOPCENTER, {249, 50}},
      {WA_TOPRIGHT, {399, 50}},
      {WA_MIDLEFT, {100, 174}},
      {WA_CENTER, {249, 174}},
      {WA_MIDRIGHT, {399, 174}},
      {WA_BOTTOMLEFT, {100, 299}},
      {WA_BOTTOMCENTER, {249, 299}},
      {WA_BOTTOMRIGHT, {399, 299}},
      {9, {249, 174}},
      {100, {249, 174}},
      {0xFFFFFFFFu, {249, 174}},
  };
  // The streamed anchor names the failing row, since the three unknown values all expect the
  // centre.
  for (const Case& c : cases) EXPECT_EQ(AnchoredPosition(ref, size, c.anchor), c.expected) << "anchor " << c.anchor;
}

TEST(WindowPlacement, OversizedWindowIsClampedToZero) {
  const QRect ref(0, 0, 200, 100);
  // Centre here gives (200 - 500) / 2 = -150 and (100 - 400) / 2 = -150, so both coordinates are
  // clamped to 0.
  EXPECT_EQ(AnchoredPosition(ref, QSize(500, 400), WA_CENTER), QPoint(0, 0));
  EXPECT_EQ(AnchoredPosition(ref, QSize(500, 400), WA_BOTTOMRIGHT), QPoint(0, 0));
  // Only the negative coordinate is clamped.
  EXPECT_EQ(AnchoredPosition(QRect(0, 0, 200, 1000), QSize(500, 400), WA_CENTER), QPoint(0, 300));
}

TEST(WindowPlacement, WithoutReferenceOrWithScreenFlagUsesTheScreen) {
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  QWidget parent;
  parent.setGeometry(10, 10, 300, 200);
  QWidget popup(&parent, Qt::Tool);
  popup.resize(100, 80);
  // Expectations use frameGeometry, so window decorations count towards the size being anchored.
  const QPoint bottomRight(screen.width() - popup.frameGeometry().width(),
                           screen.height() - popup.frameGeometry().height());
  // The screen flag wins over the parent.
  EXPECT_TRUE(PlaceWindow(&popup, WA_BOTTOMRIGHT, nullptr, 1));
  EXPECT_EQ(popup.frameGeometry().topLeft(), bottomRight);

  QWidget orphan;
  orphan.resize(100, 80);
  EXPECT_TRUE(PlaceWindow(&orphan, WA_BOTTOMRIGHT));
  EXPECT_EQ(orphan.frameGeometry().topLeft(),
            QPoint(screen.width() - orphan.frameGeometry().width(), screen.height() - orphan.frameGeometry().height()));
  EXPECT_EQ(orphan.size(), QSize(100, 80));
}

TEST(WindowPlacement, RelativeToAReferenceWindow) {
  QWidget ref;
  ref.setGeometry(200, 100, 400, 300);
  QWidget wnd;
  wnd.resize(100, 50);
  EXPECT_TRUE(PlaceWindow(&wnd, WA_TOPRIGHT, &ref));
  const QRect frame = ref.frameGeometry();
  EXPECT_EQ(wnd.frameGeometry().topLeft(),
            QPoint(frame.left() + frame.width() - wnd.frameGeometry().width(), frame.top()));
}
