// The Form View page's property controls: each change goes into the current style's record.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "plotstyle/editor/BitmapComboBox.h"
#include "plotstyle/editor/ColorItems.h"
#include "plotstyle/editor/PsEditorText.h"
#include "plotstyle/editor/PsStyleNames.h"
#include "plotstyle/editor/PsTbEditFormViewPage.h"
#include "plotstyle/editor/PsUpDown.h"

// Reads the current style's whole record, lets change edit it and writes it back, so each handler
// alters only its own field. With no current style nothing happens.
template <class F>
void CPsTbEditFormViewPage::ChangeRecord(F change) {
  if (!m_pCurrentStyle) return;
  PlotStyleRecord record;
  m_pCurrentStyle->getData(record);
  change(record);
  m_pCurrentStyle->setData(record);
}

namespace {

// Example: bits 0x5 with bit 0x4 and on false gives 0x1; with on true, 0x5 stays 0x5.
void SetBit(std::int16_t& bits, std::int16_t bit, bool on) {
  bits = static_cast<std::int16_t>(on ? (bits | bit) : (bits & ~bit));
}

// Tells OnNumberEditChange which of the three record fields a number goes into.
enum NumberField { kPhysicalPen, kVirtualPen, kScreen };

}  // namespace

void CPsTbEditFormViewPage::OnDitherSelChange() {
  int k = m_comboDither->currentIndex();
  // Entry 0 sets the flag; any other entry, or no selection, clears it.
  ChangeRecord([k](PlotStyleRecord& r) { SetBit(r.color_policy, kPsColorPolicyDither, k == 0); });
}

void CPsTbEditFormViewPage::OnGrayscaleSelChange() {
  int k = m_comboGrayscale->currentIndex();
  ChangeRecord([k](PlotStyleRecord& r) { SetBit(r.color_policy, kPsColorPolicyGrayscale, k == 0); });
}

void CPsTbEditFormViewPage::OnAdaptiveSelChange() {
  int k = m_comboAdaptive->currentIndex();
  ChangeRecord([k](PlotStyleRecord& r) { r.adaptive_linetype = (k == 0); });
}

void CPsTbEditFormViewPage::OnLinetypeSelChange() {
  int k = m_comboLinetype->currentIndex();
  // A combo with no selection gives -1, which is skipped rather than written as a linetype.
  if (k < 0) return;
  ChangeRecord([k](PlotStyleRecord& r) { r.linetype = static_cast<std::int16_t>(k); });
}

void CPsTbEditFormViewPage::OnLineweightSelChange() {
  int k = m_comboLineweight->currentIndex();
  if (k < 0) return;
  // The lineweight is stored as the list position, which OnEditLineweights reads back the same way
  // to reselect the entry.
  ChangeRecord([k](PlotStyleRecord& r) { r.lineweight = static_cast<double>(k); });
}

void CPsTbEditFormViewPage::OnEndStyleSelChange() {
  int k = m_comboEndStyle->currentIndex();
  if (k < 0) return;
  ChangeRecord([k](PlotStyleRecord& r) { r.end_style = static_cast<std::int16_t>(k); });
}

void CPsTbEditFormViewPage::OnJoinStyleSelChange() {
  int k = m_comboJoinStyle->currentIndex();
  if (k < 0) return;
  ChangeRecord([k](PlotStyleRecord& r) { r.join_style = static_cast<std::int16_t>(k); });
}

void CPsTbEditFormViewPage::OnFillStyleSelChange() {
  int k = m_comboFillStyle->currentIndex();
  if (k < 0) return;
  // Entry 2 is written as 66.
  ChangeRecord([k](PlotStyleRecord& r) { r.fill_style = static_cast<std::int16_t>(k + kFillStyleBase); });
}

// Pen numbers go from 0 to 32, and 0 shows as "Automatic". Screening goes to 100 and shows 0 as a
// plain number.
void CPsTbEditFormViewPage::OnPenNumberChange() {
  OnNumberEditChange(m_editPenNumber, m_spinPenNumber, 32, true, kPhysicalPen);
}

void CPsTbEditFormViewPage::OnVirtualPenNumberChange() {
  OnNumberEditChange(m_editVirtualPenNumber, m_spinVirtualPenNumber, 255, true, kVirtualPen);
}

void CPsTbEditFormViewPage::OnScreeningChange() {
  OnNumberEditChange(m_editScreening, m_spinScreening, 100, false, kScreen);
}

void CPsTbEditFormViewPage::OnNumberEditChange(QLineEdit* edit, CPsUpDown* spin, int maxValue, bool automaticZero,
                                               int field) {
  // setText below raises the edit's change signal again; this flag makes that nested call return
  // at once.
  if (m_bUpdating) return;
  m_bUpdating = true;
  QString text = edit->text();
  if (text == QLatin1String("Automatic")) text = QStringLiteral("0");
  std::optional<int> read = PsScanInt(text);
  int value = read ? *read : -1;
  // Out-of-range and unreadable texts both become 0. "40" for a pen number gives 0, shown as
  // "Automatic", and "abc" reads as -1 and then 0. PsScanInt's INT_MAX for huge numbers also ends
  // up as 0 here.
  if (value < 0 || value > maxValue) value = 0;
  spin->SetPos(value);  // the spin follows the edit's number
  ChangeRecord([value, field](PlotStyleRecord& r) {
    auto v = static_cast<std::int16_t>(value);
    if (field == kPhysicalPen)
      r.physical_pen_number = v;
    else if (field == kVirtualPen)
      r.virtual_pen_number = v;
    else
      r.screen = v;
  });
  QString shown = automaticZero && value == 0 ? QStringLiteral("Automatic") : QString::number(value);
  // Only a text that differs is set, so typing an in-range number leaves the edit as it is.
  if (edit->text() != shown) edit->setText(shown);
  m_bUpdating = false;
}

void CPsTbEditFormViewPage::OnDescriptionChange() {
  if (m_bUpdating) return;
  m_bUpdating = true;
  // The description goes to the style of the marked row's colour state, not through ChangeRecord.
  if (CColorItemList* state = ColorStateAt(m_nMarkedRow))
    state->GetStyle()->setDescription(PsToOdString(m_editDescription->text()));
  m_bUpdating = false;
}

void CPsTbEditFormViewPage::OnColorSelChange() {
  int entry = m_comboColor->currentIndex();
  CColorItemList* state = ColorStateAt(m_nMarkedRow);
  if (!state) return;
  // The last entry is the command that opens the colour dialog, not a colour.
  if (entry == m_comboColor->count() - 1) {
    ODCOLORREF color = 0;
    if (!RunColorDialog(color)) {
      // Cancelled: the list shows the style's colour again, not the command.
      ShowColorState(state);
      return;
    }
    RemoveCustomColorEntry();
    state->SetColor(color);
    ShowColorState(state);
  } else {
    state->SelectIndex(entry, false);
  }
  std::uint32_t color = state->GetColor();
  ChangeRecord([color](PlotStyleRecord& r) {
    r.color = color;
    // The own-colour bit is set unless the low 24 bits are all ones: 0xFF0000 sets it, and
    // 0xFFFFFF clears it.
    SetBit(r.color_policy, kPsColorPolicyOwnColor, (color & 0xFFFFFFu) != 0xFFFFFFu);
  });
}
