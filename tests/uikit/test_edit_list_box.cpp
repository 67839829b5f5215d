/*
 * Tests CKvEditListBox: creating it in place of a placeholder widget, adding and reordering items
 * with the standard buttons, and calls that do nothing on an empty list. Whole lists are compared
 * as QStringLists read back through GetCount and GetItemText.
 */
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/KvEditListBox.h"

#include <gtest/gtest.h>

namespace {

QStringList Items(const CKvEditListBox& box) {
  QStringList items;
  for (int i = 0; i < box.GetCount(); ++i) items << box.GetItemText(i);
  return items;
}

}  // namespace

TEST(EditListBox, TakesThePlaceholdersPlace) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* placeholder = new QWidget;
  placeholder->setObjectName("1005");
  layout->addWidget(placeholder);
  auto* box = new CKvEditListBox;
  // Create puts the box into the placeholder's slot in the parent's layout and gives it the
  // placeholder's object name; a null placeholder makes Create fail.
  ASSERT_TRUE(box->Create(placeholder));
  EXPECT_EQ(box->parentWidget(), &dialog);
  EXPECT_EQ(layout->indexOf(box), 0);
  EXPECT_EQ(layout->indexOf(placeholder), -1);
  EXPECT_EQ(box->objectName(), QStringLiteral("1005"));
  EXPECT_FALSE(CKvEditListBox().Create(nullptr));
}

TEST(EditListBox, StandardButtonsAddDeleteAndReorder) {
  CKvEditListBox box;
  box.SetStandardButtons(15);
  for (unsigned b : {1u, 2u, 4u, 8u}) EXPECT_FALSE(box.Button(b)->isHidden()) << b;
  // AddItem returns the row it filled. With no position, or with -1, it appends; with 0 it inserts
  // at the front. The second argument is the item data.
  EXPECT_EQ(box.AddItem("/a"), 0);
  EXPECT_EQ(box.AddItem("/b", 7), 1);
  EXPECT_EQ(box.AddItem("/c", 0, -1), 2);
  EXPECT_EQ(box.AddItem("/first", 0, 0), 0);
  EXPECT_EQ(Items(box), (QStringList{"/first", "/a", "/b", "/c"}));
  EXPECT_EQ(box.GetItemData(2), 7u);

  box.SelectItem(2);  // "/b"
  box.Button(CKvEditListBox::BUTTON_UP)->click();
  EXPECT_EQ(Items(box), (QStringList{"/first", "/b", "/a", "/c"}));
  EXPECT_EQ(box.GetSelItem(), 1);
  // The first click moves "/b" from row 1 to row 0; the second finds it already first.
  box.Button(CKvEditListBox::BUTTON_UP)->click();
  box.Button(CKvEditListBox::BUTTON_UP)->click();  // already first: stays
  EXPECT_EQ(Items(box), (QStringList{"/b", "/first", "/a", "/c"}));
  EXPECT_EQ(box.GetItemData(0), 7u);  // the data moves with its text

  box.SelectItem(3);
  box.Button(CKvEditListBox::BUTTON_DOWN)->click();  // already last: stays
  EXPECT_EQ(box.GetSelItem(), 3);
  // After the last row is deleted, the selection moves to the new last row, 2.
  box.Button(CKvEditListBox::BUTTON_DELETE)->click();
  EXPECT_EQ(Items(box), (QStringList{"/b", "/first", "/a"}));
  EXPECT_EQ(box.GetSelItem(), 2);

  // New appends an empty, editable row and selects it.
  box.Button(CKvEditListBox::BUTTON_NEW)->click();
  EXPECT_EQ(box.GetCount(), 4);
  EXPECT_EQ(box.GetSelItem(), 3);
  EXPECT_TRUE(box.GetItemText(3).isEmpty());
  EXPECT_TRUE(box.List()->item(3)->flags() & Qt::ItemIsEditable);
}

TEST(EditListBox, FewerButtonsAndEmptyLists) {
  CKvEditListBox box;
  box.SetStandardButtons(CKvEditListBox::BUTTON_NEW | CKvEditListBox::BUTTON_DELETE);
  EXPECT_FALSE(box.Button(CKvEditListBox::BUTTON_NEW)->isHidden());
  EXPECT_TRUE(box.Button(CKvEditListBox::BUTTON_UP)->isHidden());
  EXPECT_EQ(box.Button(16), nullptr);
  // Nothing selected: delete and moves do nothing.
  box.OnDelete();
  box.OnMoveUp();
  box.OnMoveDown();
  EXPECT_EQ(box.GetCount(), 0);
  // An index past the end gives empty text instead of failing, and RemoveItem reports false.
  EXPECT_TRUE(box.GetItemText(5).isEmpty());
  EXPECT_FALSE(box.RemoveItem(0));
}
