/*
 * Tests that the page-setup transaction wraps the dialog so that Cancel or a kit error undoes
 * every layout change and OK keeps them. The fixture swaps the dialog's modal loop for a lambda
 * that picks device, paper and scale and clicks control 1261 before returning the chosen answer.
 * Each run must also leave no transaction open.
 */
#include <QCheckBox>
#include <QRadioButton>

#include "PageSetupFixture.h"
#include "res/ResourceIds.h"
#include "viewer/pagesetup/PageSetupDlg.h"
#include "viewer/pagesetup/PageSetupTransaction.h"

namespace {

class PageSetupTransaction : public PageSetupFixture {
protected:
  void TearDown() override {
    // Clear the runner before the base teardown, so a later test's dialog does not replay this
    // test's scripted answer.
    CDialog::SetModalRunner(nullptr);
    PageSetupFixture::TearDown();
  }
  // The user changes device, paper, scale and rotation, then answers.
  void runDialogAnswering(int answer) {
    // The lambda captures the answer by value, because it runs inside the modal call after this
    // frame has set it up.
    CDialog::SetModalRunner([answer](CDialog* dialog) {
      auto* d = static_cast<CPageSetupDlg*>(dialog);
      choose(d->m_cbDevice, QStringLiteral("Laser"));
      choose(d->m_cbPaper, QStringLiteral("A4 paper"));
      choose(d->m_cbScale, QStringLiteral("1:50"));
      qobject_cast<QCheckBox*>(d->GetDlgItem(1261))->click();
      return answer;
    });
    EXPECT_EQ(RunPageSetupTransaction(db.get(), &RunPageSetupDialog), answer);
    EXPECT_EQ(db->numActiveTransactions(), 0);
  }
  OdDbLayoutPtr active() {
    auto block = db->getActiveLayoutBTRId().openAs<OdDbBlockTableRecord>();
    return block->getLayoutId().openAs<OdDbLayout>();
  }
};

TEST_F(PageSetupTransaction, CancelLeavesTheLayoutAsItWas) {
  // Cloning first keeps the original values, since the dialog edits the active layout itself and a
  // plain pointer would show the edits.
  const OdDbObjectPtr before = active()->clone();
  const auto* was = static_cast<const OdDbLayout*>(before.get());
  runDialogAnswering(IDCANCEL);
  OdDbLayoutPtr layout = active();
  EXPECT_EQ(layout->getPlotCfgName(), was->getPlotCfgName());
  EXPECT_EQ(layout->getCanonicalMediaName(), was->getCanonicalMediaName());
  EXPECT_EQ(layout->stdScaleType(), was->stdScaleType());
  EXPECT_EQ(layout->plotLayoutFlags(), was->plotLayoutFlags());
  EXPECT_EQ(layout->plotRotation(), was->plotRotation());
}

TEST_F(PageSetupTransaction, OkKeepsEveryChange) {
  runDialogAnswering(IDOK);
  OdDbLayoutPtr layout = active();
  EXPECT_EQ(layout->getPlotCfgName(), OdString("Laser"));
  EXPECT_EQ(layout->getCanonicalMediaName(), OdString("A4"));
  EXPECT_EQ(layout->stdScaleType(), 25);
  EXPECT_EQ(layout->plotRotation() & 2, 2);
}

TEST_F(PageSetupTransaction, AKitErrorAbortsAndNothingRunsWithoutADatabase) {
  // With a null database the call returns 0 without opening a transaction; the callback's IDOK
  // never counts.
  EXPECT_EQ(RunPageSetupTransaction(nullptr, [](OdDbLayout*) { return int(IDOK); }), 0);
  const int result = RunPageSetupTransaction(db.get(), [](OdDbLayout* layout) -> int {
    layout->setPlotCfgName(OdString("Changed"));
    throw OdError(eInvalidInput);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(db->numActiveTransactions(), 0);
  // The name set before the throw is gone, so the abort rolled it back to the fixture's value.
  EXPECT_EQ(active()->getPlotCfgName(), OdString("None"));
}

}  // namespace
