/*
 * Sends every message through one process-wide notifier. An installed notifier gives the answer.
 * Otherwise a modal QMessageBox is built from the type bits, and its pressed button maps back to
 * IDOK, IDYES, IDNO or IDCANCEL.
 */
#include "fw/Notifier.h"

#include <QApplication>
#include <QMessageBox>

#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace {

Notifier& Current() {
  static Notifier notifier;
  return notifier;
}

int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned type) {
  QMessageBox box(parent);
  box.setText(text);
  box.setWindowTitle(caption);
  // The high nibble picks the icon and the low nibble the buttons. For example, MB_YESNO |
  // MB_ICONQUESTION (0x24) shows a question icon with Yes and No.
  switch (type & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // Any other result, Cancel included, gives IDCANCEL.
    default: return IDCANCEL;
  }
}

}  // namespace

void SetNotifier(Notifier notifier) { Current() = std::move(notifier); }

int Notify(QWidget* parent, const QString& text, const QString& caption, unsigned type) {
  if (Current()) return Current()(parent, text, caption, type);
  return ShowMessageBox(parent, text, caption, type);
}

int AfxMessageBox(const QString& text, unsigned type) {
  QWidget* parent = QApplication::activeWindow();
  return Notify(parent, text, LoadStringRes(AFX_IDS_APP_TITLE), type);
}
