/*
 * Tests the colour entries of the Form View and the owner-drawn combo that shows them.
 * BuildColorItems yields nine entries that the caller owns; CColorItemList tracks which entry, or
 * which extra custom colour, one style uses; CBitmapComboBox measures and paints items that carry
 * a swatch image held by pointer. The last two tests drive colour combo 1223 through the sheet: a
 * style whose colour matches no named entry gets one "Custom Color" entry at index 8, choosing an
 * entry writes the style's colour and bit value 4 of its colour policy, and the true colour dialog
 * is answered through SetColorDialogRunner.
 */
#include <QPainter>

#include "EditorTestSupport.h"
#include "plotstyle/editor/BitmapComboBox.h"
#include "plotstyle/editor/ColorItems.h"

namespace {

// Owns the raw entries returned by BuildColorItems and deletes each one when the test ends.
struct Items {
  Items() : items(BuildColorItems()) {}
  ~Items() {
    for (CColorItem* i : items) delete i;
  }
  CColorItemArray items;
};

// A style named "S" whose record differs from the default only in its colour.
OdPsPlotStylePtr styleOfColour(std::uint32_t color) {
  PlotStyleRecord r;
  r.color = color;
  return makeStyle("S", r);
}

TEST(ColorItems, SharedEntriesAndTheirColours) {
  Items s;
  // The object-colour entry, seven named colours, and the true colour entry last.
  ASSERT_EQ(s.items.size(), 9u);
  const char* names[] = {"Use object color",    "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "Black",
                         "Select true color..."};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s.items[i]->GetName(), names[i]);
  for (CColorItem* item : s.items) EXPECT_EQ(item->GetSwatch().size(), QSize(13, 13));
  // Pixel (6, 6) is the centre of the 13 by 13 swatch.
  EXPECT_EQ(s.items[5]->GetSwatch().pixelColor(6, 6), QColor(0, 0, 255));
  // The true colour entry has no colour of its own and so no swatch colour to match.
  EXPECT_FALSE(s.items[8]->HasColor());
}

TEST(ColorItems, StateOfAStyleColour) {
  Items s;
  struct Case {
    std::uint32_t color;
    int selected;
    bool custom;
  } cases[] = {{0xC2FFFFFF, 0, false}, {0xC2FF0000, 1, false}, {0xC2000000, 7, false}, {0xC2808080, -1, true}};
  for (const Case& c : cases) {
    CColorItemList state(styleOfColour(c.color), &s.items);
    EXPECT_EQ(state.GetSelectedIndex(), c.selected) << std::hex << c.color;
    EXPECT_EQ(state.GetCustom() != nullptr, c.custom);
    EXPECT_EQ(state.GetColor(), c.color);
    if (c.custom) {
      EXPECT_EQ(state.GetCustom()->GetName(), "Custom Color");
      EXPECT_EQ(state.GetCustom()->GetSwatch().size(), QSize(13, 13));
      EXPECT_EQ(state.GetCustom()->GetSwatch().pixelColor(3, 3), QColor(128, 128, 128));
    }
  }
}

TEST(ColorItems, SelectIndexAndSetColor) {
  Items s;
  CColorItemList state(styleOfColour(0xC2808080), &s.items);
  // The custom position and "Select true color..." are refused; the custom entry stays.
  EXPECT_FALSE(state.SelectIndex(8, false));
  EXPECT_FALSE(state.SelectIndex(-1, false));
  EXPECT_TRUE(state.GetCustom());
  // The second argument decides whether the custom entry survives: with true it stays after
  // choosing Magenta, with false it is dropped on choosing entry 0.
  EXPECT_TRUE(state.SelectIndex(6, true));
  EXPECT_TRUE(state.GetCustom());
  EXPECT_EQ(state.GetColor(), 0xC2FF00FFu);  // Magenta
  EXPECT_TRUE(state.SelectIndex(0, false));
  EXPECT_FALSE(state.GetCustom());
  EXPECT_EQ(state.GetColor(), 0xC2FFFFFFu);

  // A colour matching no entry selects -1; the channels 10, 20 and 30 appear in the low bytes as
  // 0A, 14 and 1E.
  EXPECT_TRUE(state.SetColor(ODRGB(10, 20, 30)));
  EXPECT_EQ(state.GetSelectedIndex(), -1);
  EXPECT_EQ(state.GetColor(), 0xC20A141Eu);
  // Pure green matches entry 3, so the custom entry is dropped again.
  EXPECT_TRUE(state.SetColor(ODRGB(0, 255, 0)));
  EXPECT_FALSE(state.GetCustom());
  EXPECT_EQ(state.GetSelectedIndex(), 3);

  // Without a style or an entry array every call refuses or returns -1, and an empty array finds
  // no colour.
  CColorItemList empty(nullptr, nullptr);
  EXPECT_FALSE(empty.SelectIndex(1, false));
  EXPECT_FALSE(empty.SetColor(0));
  EXPECT_EQ(empty.FindColor(0), -1);
  CColorItemArray none;
  CColorItemList noEntries(nullptr, &none);
  EXPECT_EQ(noEntries.FindColor(ODRGB(255, 0, 0)), -1);
}

// Every item, index -1 included, is as tall as the tallest bitmap added so far plus 6: 13 gives
// 19, and adding a 16-pixel bitmap raises all items to 22.
TEST(BitmapComboBox, ItemsTakeTheTallestBitmapPlusSix) {
  CBitmapComboBox box;
  QImage small(13, 13, QImage::Format_RGB32), big(16, 16, QImage::Format_RGB32);
  small.fill(Qt::red);
  big.fill(Qt::blue);
  QString a = "a", b = "b", c = "c";
  EXPECT_EQ(box.AddItem(nullptr, &a), 0);
  EXPECT_EQ(box.AddItem(&small, &b), 1);
  for (int i : {-1, 0, 1}) EXPECT_EQ(box.GetItemHeight(i), 19) << i;
  EXPECT_EQ(box.AddItem(&big, &c), 2);
  for (int i : {-1, 0, 1, 2}) EXPECT_EQ(box.GetItemHeight(i), 22) << i;
  EXPECT_EQ(box.MeasureItem(), QSize(18, 18));
  // Index 9 lies past the three items, so the insert is refused with -1.
  EXPECT_EQ(box.InsertItem(9, &big, &c), -1);
  EXPECT_EQ(box.InsertItem(1, nullptr, nullptr), 1);
  EXPECT_EQ(box.itemText(1), "");
  // The insert at 1 pushed the small bitmap's item to index 2, and the box returns the very
  // pointer it was given.
  EXPECT_EQ(box.GetItemBitmap(2), &small);
}

// Paints one item into a white image and returns it.
QImage paintItem(CBitmapComboBox& box, int id, int state, const QImage* bmp) {
  QImage out(120, 22, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  CBitmapComboBox::DrawItemInfo info;
  info.itemId = id;
  info.state = state;
  info.painter = &p;
  info.rect = QRect(0, 0, 120, 22);
  info.bitmap = bmp;
  box.DrawItem(info);
  return out;
}

TEST(BitmapComboBox, DrawsBitmapsTextsAndHighlights) {
  CBitmapComboBox box;
  QImage swatch(16, 16, QImage::Format_RGB32);
  swatch.fill(QColor(0, 128, 0));
  QString named = "Green", empty;
  box.AddItem(&swatch, &named);
  box.AddItem(&swatch, &empty);
  QString plain = "Plain";
  box.AddItem(nullptr, &plain);

  QImage withText = paintItem(box, 0, 0, &swatch);
  EXPECT_EQ(withText.pixelColor(2, 3), QColor(0, 128, 0));  // at left + 2, top + 11 - 8
  EXPECT_EQ(withText.pixelColor(1, 10), QColor(Qt::white));
  // An item with empty text centres its swatch horizontally instead of placing it at the left.
  QImage centred = paintItem(box, 1, 0, &swatch);
  EXPECT_EQ(centred.pixelColor(52, 3), QColor(0, 128, 0));  // 60 - 8
  EXPECT_NE(centred.pixelColor(51, 10), QColor(0, 128, 0));

  // A selected item fills its whole rectangle with the palette's highlight, checked near the right
  // edge where no text lies.
  QImage selected = paintItem(box, 2, CBitmapComboBox::ODS_SELECTED, nullptr);
  EXPECT_EQ(selected.pixelColor(115, 2), box.palette().color(QPalette::Active, QPalette::Highlight));

  // In a disabled box selection draws no background, but the swatch is still painted.
  box.setEnabled(false);
  QImage disabled = paintItem(box, 0, CBitmapComboBox::ODS_SELECTED, &swatch);
  EXPECT_EQ(disabled.pixelColor(115, 2), QColor(Qt::white));  // no background fill
  EXPECT_EQ(disabled.pixelColor(2, 3), QColor(0, 128, 0));
  // Item 7 does not exist, so nothing is drawn even though a bitmap is passed.
  QImage nothing = paintItem(box, 7, 0, &swatch);
  EXPECT_EQ(nothing.pixelColor(2, 3), QColor(Qt::white));
}

TEST(ColourList, FormViewShowsEachStylesOwnColour) {
  DialogScript script;
  auto table = namedTable();
  PlotStyleRecord grey, teal, red;
  grey.color = 0xC2808080;
  teal.color = 0xC2008080;
  red.color = 0xC2FF0000;
  // Grey and Teal match no named entry; Red does.
  table->addStyle(makeStyle("Grey", grey));
  table->addStyle(makeStyle("Teal", teal));
  table->addStyle(makeStyle("Red", red));
  CPsTableEditorDlg sheet;
  sheet.SetPlotStyleTable(table.get());
  script.on(0, [&](CDialog*) {
    CPsTbEditFormViewPage& page = openFormView(sheet);
    auto* list = item<QListWidget>(&page, 1207);
    auto* colours = item<CBitmapComboBox>(&page, 1223);
    // Normal keeps the default colour, shown as entry 0, which has no swatch.
    EXPECT_EQ(colours->count(), 9);
    EXPECT_EQ(colours->currentText(), "Use object color");
    EXPECT_FALSE(colours->GetItemBitmap(0));

    // Grey needs a custom entry, which takes index 8 and pushes "Select true color..." to 9.
    list->setCurrentRow(1);
    EXPECT_EQ(colours->count(), 10);
    EXPECT_EQ(colours->currentIndex(), 8);
    EXPECT_EQ(colours->itemText(8), "Custom Color");
    EXPECT_EQ(colours->GetItemBitmap(8)->pixelColor(4, 4), QColor(128, 128, 128));
    list->setCurrentRow(2);
    // Teal's colour replaces the swatch of the one custom entry rather than adding a second.
    EXPECT_EQ(colours->count(), 10);  // never both custom entries
    EXPECT_EQ(colours->GetItemBitmap(8)->pixelColor(4, 4), QColor(0, 128, 128));
    list->setCurrentRow(3);
    EXPECT_EQ(colours->count(), 9);
    EXPECT_EQ(colours->currentText(), "Red");
    list->setCurrentRow(1);
    EXPECT_EQ(colours->count(), 10);

    // A named colour for a style with a custom one: the list keeps the entry until another style shows.
    choose(colours, 5);
    // Entry 5 is Blue, and the row's own colour state loses its custom entry at once.
    EXPECT_EQ(recordOf(page.GetCurrentStyle()).color, 0xC20000FFu);
    EXPECT_FALSE(page.ColorStateAt(1)->GetCustom());
    EXPECT_EQ(colours->count(), 10);
    colours->repaint();
    list->setCurrentRow(3);
    EXPECT_EQ(colours->count(), 9);
    list->setCurrentRow(1);
    EXPECT_EQ(colours->currentText(), "Blue");
    return int(IDCANCEL);
  });
  sheet.DoModal();
}

TEST(ColourList, ChoosingColoursWritesColourAndPolicy) {
  DialogScript script;
  auto table = namedTable({"Target"});
  CPsTableEditorDlg sheet;
  sheet.SetPlotStyleTable(table.get());
  std::vector<ODCOLORREF> answers;
  bool cancel = false;
  // Cancels when asked, otherwise hands out the next queued colour.
  CPsTbEditFormViewPage::SetColorDialogRunner([&](ODCOLORREF& c) {
    if (cancel) return false;
    c = answers.front();
    answers.erase(answers.begin());
    return true;
  });
  script.on(0, [&](CDialog*) {
    CPsTbEditFormViewPage& page = openFormView(sheet);
    // Row 1 is "Target", the style after Normal.
    item<QListWidget>(&page, 1207)->setCurrentRow(1);
    auto* colours = item<CBitmapComboBox>(&page, 1223);
    auto rec = [&] { return recordOf(page.GetCurrentStyle()); };

    // Red sets bit value 4 of the colour policy; "Use object color" clears it again.
    choose(colours, 1);
    EXPECT_EQ(rec().color, 0xC2FF0000u);
    EXPECT_EQ(rec().color_policy & 4, 4);
    choose(colours, 0);
    EXPECT_EQ(rec().color, 0xC2FFFFFFu);
    EXPECT_EQ(rec().color_policy & 4, 0);

    answers = {ODRGB(128, 128, 128)};
    // The last entry opens the colour dialog; grey matches no named entry, so it becomes the
    // custom entry at 8.
    choose(colours, colours->count() - 1);
    EXPECT_EQ(colours->count(), 10);
    EXPECT_EQ(colours->currentIndex(), 8);
    EXPECT_EQ(rec().color, 0xC2808080u);
    EXPECT_EQ(rec().color_policy & 4, 4);

    answers = {ODRGB(255, 0, 0)};  // pure red is the named entry, not a custom one
    choose(colours, colours->count() - 1);
    // The custom entry is removed, back to nine entries.
    EXPECT_EQ(colours->count(), 9);
    EXPECT_EQ(colours->currentText(), "Red");
    EXPECT_EQ(rec().color, 0xC2FF0000u);

    cancel = true;
    PlotStyleRecord before = rec();
    choose(colours, colours->count() - 1);
    EXPECT_EQ(rec(), before);
    // The dialog cancelled: the list shows the style's colour again.
    EXPECT_EQ(colours->currentText(), "Red");
    return int(IDCANCEL);
  });
  sheet.DoModal();
}

}  // namespace
