/*
 * Runs a dialog's steps in order. OnInitDialog pushes members into the controls, then the
 * installed runner or exec() gives the answer, and only IDOK pulls the control values back into
 * the members.
 */
#include "fw/Dialog.h"

#include "res/ResourceIds.h"

namespace {

// One runner is shared by every dialog in the process, and an empty one means exec() is used.
CDialog::ModalRunner& Runner() {
  static CDialog::ModalRunner runner;
  return runner;
}

}  // namespace

CDialog::CDialog(unsigned nIDTemplate, QWidget* parent) : QDialog(parent), m_nIDTemplate(nIDTemplate) {
  setObjectName(QString::number(nIDTemplate));
}

void CDialog::SetModalRunner(ModalRunner runner) { Runner() = std::move(runner); }

int CDialog::DoModal() {
  if (!OnInitDialog()) return IDCANCEL;
  int result;
  if (Runner()) {
    result = Runner()(this);
  } else {
    result = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  }
  if (result == IDOK) UpdateData(true);
  return result;
}

bool CDialog::UpdateData(bool bSave) {
  DoDataExchange(bSave);
  return true;
}

QWidget* CDialog::GetDlgItem(unsigned id) const { return findChild<QWidget*>(QString::number(id)); }

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(bool) {}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
  // An average character of the 9-point face is about 7 x 15 pixels.
  auto px = [](int v) { return v * 7 / 4; };
  // For example, a 100 x 50 unit box is 175 x 93 pixels: 100*7/4 = 175, and 50*15/8 = 93 after
  // integer division.
  auto py = [](int v) { return v * 15 / 8; };
  return QRect(px(x), py(y), px(cx), py(cy));
}
