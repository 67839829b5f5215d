#include "viewer/pagesetup/PageSetupTransaction.h"

#include <QApplication>

#include "kit/base/OdError.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "res/ResourceIds.h"
#include "viewer/pagesetup/PageSetupDlg.h"

int RunPageSetupTransaction(OdDbDatabase* db, const std::function<int(OdDbLayout* layout)>& run) {
  if (!db || !run) return 0;
  db->startTransaction();
  int result = 0;
  try {
    auto block = db->getActiveLayoutBTRId().safeOpenAs<OdDbBlockTableRecord>();
    OdDbLayoutPtr layout = block->getLayoutId().safeOpenAs<OdDbLayout>(OdDb::kForWrite);
    result = run(layout.get());
  } catch (const OdError&) {
    // Left open, the transaction would record every later write: it is undone instead.
    db->abortTransaction();
    return 0;
  }
  if (result == int(IDOK))
    db->endTransaction();
  else
    db->abortTransaction();
  return result;
}

int RunPageSetupDialog(OdDbLayout* layout) {
  // Owned by the main window, as a dialog without a parent of its own.
  CPageSetupDlg dialog(layout, QApplication::activeWindow());
  return dialog.DoModal();
}
