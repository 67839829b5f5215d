/*
 * Asks for the name of a new plot style and adds it to the table of the editor page that opened
 * the dialog. The name is cut to kMaxNameBytes UTF-8 bytes and checked against every existing
 * style name on each edit, and OK is enabled only for a nonempty name that no style has yet. The
 * style is added in OnOK, or in DoModal after the dialog ends with IDOK by another path; m_bAdded
 * keeps it to one add.
 */
#include "plotstyle/editor/AddPlotStyleDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "fw/PropertySheet.h"
#include "plotstyle/editor/PsDialogLayout.h"
#include "plotstyle/editor/PsEditorText.h"
#include "plotstyle/editor/PsTbEditFormViewPage.h"
#include "res/ResourceIds.h"

namespace {

// Letters A to Z become a to z; nothing else changes, as the names' comparison wants.
QByteArray LowerAscii(QByteArray bytes) {
  // ASCII only, byte by byte on UTF-8: "STYLE 1" and "style 1" collide, but "É" and "é" stay
  // distinct.
  for (char& c : bytes)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return bytes;
}

}  // namespace

CAddPlotStyleDlg::CAddPlotStyleDlg(QWidget* parent) : CDialog(201, parent) {
  setWindowTitle(QStringLiteral("Add Plot Style"));
  setFixedSize(DialogUnitsToPixels(0, 0, 187, 95).size());
  m_editName = PsPlaceControl<QLineEdit>(this, 1245, 7, 22, 173, 14);
  m_buttonOK = PsPlaceControl<QPushButton>(this, IDOK, 74, 74, 50, 14, QStringLiteral("OK"));
  auto* cancel = PsPlaceControl<QPushButton>(this, IDCANCEL, 130, 74, 50, 14, QStringLiteral("Cancel"));
  m_labelExists = PsPlaceControl<QLabel>(this, 1246, 7, 44, 173, 8, QStringLiteral("Static"));
  PsPlaceControl<QLabel>(this, 1244, 7, 7, 173, 8, QStringLiteral("Plot style name:"));
  m_labelHint = PsPlaceControl<QLabel>(this, 1247, 7, 54, 173, 8, QStringLiteral("Please enter a unique style name."));
  m_labelExists->setVisible(false);
  m_labelHint->setVisible(false);
  m_buttonOK->setDefault(true);

  connect(m_editName, &QLineEdit::textChanged, this, &CAddPlotStyleDlg::OnNameChange);
  connect(m_buttonOK, &QPushButton::clicked, this, &CAddPlotStyleDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &CAddPlotStyleDlg::OnCancel);
}

CPsTbEditFormViewPage* CAddPlotStyleDlg::FindPage() const {
  // Inside a property sheet, the dialog belongs to the sheet's active page; otherwise its parent
  // must itself be the page, and null comes back when neither holds.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  auto* sheet = qobject_cast<CPropertySheet*>(owner);
  if (!sheet) return qobject_cast<CPsTbEditFormViewPage*>(parentWidget());
  return qobject_cast<CPsTbEditFormViewPage*>(sheet->GetActivePage());
}

QString CAddPlotStyleDlg::NameText() const { return PsCutToUtf8Bytes(m_editName->text(), kMaxNameBytes); }

int CAddPlotStyleDlg::DoModal() {
  m_bAdded = false;
  int result = CDialog::DoModal();
  // Covers an IDOK end that did not pass through OnOK, and still only when the name was valid.
  if (result == IDOK && !m_bAdded && m_buttonOK->isEnabled()) {
    if (CPsTbEditFormViewPage* page = FindPage()) page->AddStyle(NameText());
  }
  return result;
}

bool CAddPlotStyleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CPsTbEditFormViewPage* page = FindPage();
  unsigned count = page && page->GetTable() ? page->GetTable()->getStyleCount() : 0;
  // The proposal counts from the current style count: with 3 styles it is "Style 3", which may
  // already exist and then disables OK.
  QString proposed = QStringLiteral("Style %1").arg(count);
  // Setting the same text raises no textChanged, so the check is run directly to set up the button
  // and labels.
  if (m_editName->text() == proposed)
    OnNameChange();
  else
    m_editName->setText(proposed);
  return true;
}

void CAddPlotStyleDlg::OnNameChange() {
  QString text = NameText();
  if (text.isEmpty()) {
    m_buttonOK->setEnabled(false);
    return;
  }
  QByteArray lowered = LowerAscii(text.toUtf8());
  CPsTbEditFormViewPage* page = FindPage();
  OdPsPlotStyleTable* table = page ? page->GetTable() : nullptr;
  unsigned count = table ? table->getStyleCount() : 0;
  for (unsigned i = 0; i < count; ++i) {
    // Existing names get the same UTF-8 conversion and lowering as the typed text; the typed text
    // alone is also cut to kMaxNameBytes.
    if (LowerAscii(PsToQString(table->getStyleAt(i)->getName()).toUtf8()) != lowered) continue;
    m_labelExists->setText(QStringLiteral("A style named <%1> already exists.").arg(text));
    PsFitToContents(m_labelExists);
    m_labelExists->setVisible(true);
    m_labelHint->setVisible(true);
    m_buttonOK->setEnabled(false);
    return;
  }
  m_labelExists->setVisible(false);
  m_labelHint->setVisible(false);
  m_buttonOK->setEnabled(true);
}

void CAddPlotStyleDlg::OnOK() {
  // Keeps an empty or taken name from being added.
  if (!m_buttonOK->isEnabled()) return;
  if (CPsTbEditFormViewPage* page = FindPage()) page->AddStyle(NameText());
  m_bAdded = true;
  done(QDialog::Accepted);
}

void CAddPlotStyleDlg::OnCancel() { done(QDialog::Rejected); }

void CAddPlotStyleDlg::closeEvent(QCloseEvent* event) {
  // Closing the window counts as Cancel, so nothing is added.
  OnCancel();
  event->accept();
}
