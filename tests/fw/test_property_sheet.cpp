/*
 * Checks that a property sheet makes its pages lazily and ends them selectively. Only the start
 * page and pages the user moves to create their controls. When the sheet ends, only those pages
 * are reached: OK stores their fields and calls OnOK, any other end calls OnCancel, and each made
 * page is destroyed once. NotePage counts CreateControls, OnOK, OnCancel and OnDestroy, and
 * exchanges one edit field. ThreePages holds three such pages and takes a start index. RunnerReset
 * restores the default modal runner at scope exit, even when an ASSERT returns early.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "fw/PropertySheet.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

namespace {

// A page with one edit field that records what the sheet asked of it.
class NotePage : public CPropertyPage {
public:
  // The ids 201, 202 and 203 give the tab captions "Page 201" and so on.
  explicit NotePage(unsigned id) : CPropertyPage(id, QStringLiteral("Page %1").arg(id)) {}
  // Read only after the page's controls exist; the tests check IsCreated before using a page's
  // field.
  QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(GetDlgItem(1001)); }
  // True stores the field in m_strNote; false fills the field from it.
  void DoDataExchange(bool bSave) override {
    if (bSave)
      m_strNote = Edit()->text();
    else
      Edit()->setText(m_strNote);
  }
  void OnOK() override { ++m_nOk; }
  void OnCancel() override { ++m_nCancel; }

  QString m_strNote = QStringLiteral("given");
  // Counters the tests compare to prove that each hook ran once or not at all.
  int m_nControls = 0, m_nOk = 0, m_nCancel = 0, m_nDestroy = 0;

protected:
  void CreateControls() override {
    // Counted so a test can tell that choosing an already-made page does not build it again.
    ++m_nControls;
    (new QLineEdit(this))->setObjectName(QStringLiteral("1001"));
  }
  void OnDestroy() override { ++m_nDestroy; }
};

class ThreePages : public CPropertySheet {
public:
  explicit ThreePages(unsigned start) : CPropertySheet(QStringLiteral("Sheet"), nullptr, start) {
    // Members are built before this body runs, so a, b and c get indexes 0, 1 and 2.
    for (NotePage* page : {&a, &b, &c}) AddPage(page);
  }
  NotePage a{201}, b{202}, c{203};
};

struct RunnerReset {
  // Clears the runner, whose lambdas capture the test's sheet, before it can be called again.
  ~RunnerReset() { CDialog::SetModalRunner({}); }
};

}  // namespace

TEST(PropertySheet, SheetAndPageAreCreatableByClass) {
  // Made only from class information: a new sheet has no pages and no active page.
  std::unique_ptr<CObject> sheet(RUNTIME_CLASS(CPropertySheet)->CreateObject());
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->IsKindOf(RUNTIME_CLASS(CPropertySheet)));
  auto* dialog = dynamic_cast<CPropertySheet*>(sheet.get());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->GetPageCount(), 0);
  EXPECT_EQ(dialog->GetActivePage(), nullptr);
  std::unique_ptr<CObject> page(RUNTIME_CLASS(CPropertyPage)->CreateObject());
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->IsKindOf(RUNTIME_CLASS(CPropertySheet)));
  // A bare page can make its controls on its own, outside any sheet.
  EXPECT_TRUE(dynamic_cast<CPropertyPage*>(page.get())->CreatePage());
}

// Only pages the user opened take part: OK moves their controls into the members and runs OnOK,
// any other end runs OnCancel and leaves the members; made pages are destroyed once either way.
TEST(PropertySheet, AnEndReachesOnlyThePagesThatWereShown) {
  RunnerReset reset;
  // The same user actions run once ending with OK and once with Cancel.
  for (unsigned button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    // Start index 2 opens on page c, so only c exists when the runner starts.
    ThreePages sheet(2);
    CDialog::SetModalRunner([&](CDialog* d) {
      EXPECT_EQ(sheet.GetActiveIndex(), 2);
      EXPECT_EQ(sheet.GetActivePage(), &sheet.c);
      EXPECT_FALSE(sheet.a.IsCreated());
      EXPECT_FALSE(sheet.b.IsCreated());
      EXPECT_EQ(sheet.c.Edit()->text(), QStringLiteral("given"));
      // Setting the tab index acts as the user's click, which makes page a right away.
      sheet.TabControl()->setCurrentIndex(0);  // the user's click on the first tab
      EXPECT_TRUE(sheet.a.IsCreated());
      sheet.a.Edit()->setText(QStringLiteral("typed a"));
      sheet.c.Edit()->setText(QStringLiteral("typed c"));
      // Clicking the sheet's own button ends it, and d->result() then carries that button's id out
      // of DoModal.
      qobject_cast<QPushButton*>(d->GetDlgItem(button))->click();
      return d->result();
    });
    EXPECT_EQ(sheet.DoModal(), int(button));
    const bool ok = button == IDOK;
    EXPECT_EQ(sheet.a.m_strNote, ok ? QStringLiteral("typed a") : QStringLiteral("given"));
    EXPECT_EQ(sheet.c.m_strNote, ok ? QStringLiteral("typed c") : QStringLiteral("given"));
    for (NotePage* page : {&sheet.a, &sheet.c}) {
      EXPECT_EQ(page->m_nControls, 1);
      EXPECT_EQ(page->m_nOk, ok ? 1 : 0);
      EXPECT_EQ(page->m_nCancel, ok ? 0 : 1);
      EXPECT_EQ(page->m_nDestroy, 1);
    }
    // Page b was never opened, so nothing reached it.
    EXPECT_EQ(sheet.b.m_nControls + sheet.b.m_nOk + sheet.b.m_nCancel + sheet.b.m_nDestroy, 0);
  }
}

TEST(PropertySheet, ChoosingAPageBeforeTheSheetRunsMakesItAndOpensOnIt) {
  RunnerReset reset;
  ThreePages sheet(0);
  // With three pages, 3 and -1 are out of range and are refused.
  EXPECT_FALSE(sheet.SetActivePage(3));
  EXPECT_FALSE(sheet.SetActivePage(-1));
  ASSERT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(sheet.b.IsCreated());  // its controls can be read before the sheet shows
  EXPECT_FALSE(sheet.a.IsCreated());
  // Choosing the same page again is accepted but does not rebuild it: m_nControls stays 1.
  ASSERT_TRUE(sheet.SetActivePage(1));
  EXPECT_EQ(sheet.b.m_nControls, 1);
  int opened = -1;
  CDialog::SetModalRunner([&](CDialog*) {
    opened = sheet.GetActiveIndex();
    return int(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), int(IDOK));
  // The page chosen earlier wins over start index 0.
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(sheet.a.IsCreated());
  EXPECT_EQ(sheet.b.m_nOk, 1);
}

TEST(PropertySheet, StartPageOutOfRangeOpensOnTheFirst) {
  RunnerReset reset;
  // Start index 7 is beyond the three pages, so the sheet opens on index 0.
  ThreePages sheet(7);
  // Returning the active index gives 0; the test expects that end to count as a cancel for page a.
  CDialog::SetModalRunner([&](CDialog*) { return sheet.GetActiveIndex(); });
  EXPECT_EQ(sheet.DoModal(), 0);
  EXPECT_TRUE(sheet.a.IsCreated());
  EXPECT_EQ(sheet.a.m_nCancel, 1);
}
