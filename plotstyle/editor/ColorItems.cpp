/*
 * Builds the shared colour entries and the colour state of one style. BuildColorItems creates the
 * true-colour entry first and uses its 13 x 13 swatch as the template for eight named colours,
 * then appends it last. CColorItemList reads the style's colour and points at the first matching
 * named entry; if none matches, it creates a custom entry that it owns. GetColor turns the choice
 * back into the record's 0xC2RRGGBB form. The list only points at the shared array, which must
 * outlive it.
 */
#include "plotstyle/editor/ColorItems.h"

#include "plotstyle/editor/BitmapComboBox.h"
#include "plotstyle/editor/PsEditorBitmaps.h"
#include "plotstyle/editor/PsEditorText.h"

namespace {

QImage FilledCopy(const QImage& templateBitmap, ODCOLORREF color) {
  // convertToFormat returns a new image, so the template stays unchanged; the swatch takes the
  // template's size and is filled entirely with the colour.
  QImage swatch = templateBitmap.convertToFormat(QImage::Format_RGB32);
  swatch.fill(QColor(int(ODGETRED(color)), int(ODGETGREEN(color)), int(ODGETBLUE(color))));
  return swatch;
}

}  // namespace

CColorItem::CColorItem(const QImage& templateBitmap, ODCOLORREF color, const QString& name)
    : m_color(color),
      m_bHasColor(true),
      m_swatch(FilledCopy(templateBitmap, color)),
      m_name(PsCutToUtf8Bytes(name, 24)) {}

CColorItem::CColorItem(const QImage& templateBitmap, ODCOLORREF color)
    : CColorItem(templateBitmap, color, QStringLiteral("Custom Color")) {}

// The colour stays 0 and HasColor stays false, from the member defaults.
CColorItem::CColorItem(int bitmapId, const QString& name)
    : m_swatch(PsLoadEditorBitmap(bitmapId).scaled(13, 13).convertToFormat(QImage::Format_RGB32)),
      m_name(PsCutToUtf8Bytes(name, 24)) {}

CColorItemList::CColorItemList(const OdPsPlotStylePtr& style, const CColorItemArray* items)
    : m_pStyle(style), m_pItems(items) {
  if (!m_pStyle && !m_pItems) return;
  if (!m_pStyle || !m_pItems) return;  // nothing to read a colour from, or no entries to show it
  PlotStyleRecord record;
  m_pStyle->getData(record);
  // The record packs red, green and blue into bits 16-23, 8-15 and 0-7; the top byte is dropped.
  // For example, 0xC2FF8000 gives ODRGB(255, 128, 0).
  ODCOLORREF color = ODRGB((record.color >> 16) & 0xFF, (record.color >> 8) & 0xFF, record.color & 0xFF);
  m_nSelected = FindColor(color);
  // A colour no named entry has leaves the selection at -1, and the custom entry then stands for
  // it.
  if (m_nSelected == -1) MakeCustom(color);
}

CColorItemList::~CColorItemList() { DeleteCustom(); }

int CColorItemList::FindColor(ODCOLORREF color) const {
  if (!m_pItems || m_pItems->empty()) return -1;
  // The last entry is "Select true color...", which carries no colour, so it is never matched:
  // with nine entries, only indices 0..7 are searched.
  int named = static_cast<int>(m_pItems->size()) - 1;
  for (int i = 0; i < named; ++i)
    if ((*m_pItems)[static_cast<std::size_t>(i)]->GetColor() == color) return i;
  return -1;
}

bool CColorItemList::SelectIndex(int index, bool keepCustom) {
  if (!m_pStyle && !m_pItems) return false;
  // The bound size - 2 leaves out the last entry; with nine entries, 0..7 are accepted.
  if (!m_pItems || index < 0 || index > static_cast<int>(m_pItems->size()) - 2) return false;
  m_nSelected = index;
  if (!keepCustom) DeleteCustom();
  return true;
}

bool CColorItemList::SetColor(ODCOLORREF color) {
  if (!m_pStyle && !m_pItems) return false;
  // The old custom entry is dropped first, so there is never more than one.
  DeleteCustom();
  m_nSelected = FindColor(color);
  if (m_nSelected == -1) MakeCustom(color);
  return true;
}

std::uint32_t CColorItemList::GetColor() const {
  ODCOLORREF color = 0;
  if (m_nSelected < 0) {
    if (m_pCustom) color = m_pCustom->GetColor();
  } else if (m_pItems && m_nSelected < static_cast<int>(m_pItems->size())) {
    color = (*m_pItems)[static_cast<std::size_t>(m_nSelected)]->GetColor();
  }
  // With no selection and no custom entry the colour is 0, giving 0xC2000000. Selecting Red gives
  // 0xC2FF0000.
  return 0xC2000000u | (ODGETRED(color) << 16) | (ODGETGREEN(color) << 8) | ODGETBLUE(color);
}

void CColorItemList::DeleteCustom() {
  delete m_pCustom;
  m_pCustom = nullptr;
}

void CColorItemList::MakeCustom(ODCOLORREF color) {
  if (!m_pItems || m_pItems->empty()) return;
  // The custom swatch uses the last entry's picture as its template.
  m_pCustom = new CColorItem(m_pItems->back()->GetSwatch(), color);
}

CColorItemArray BuildColorItems() {
  // The true-colour entry is built first because its swatch is the template for the others, but it
  // is appended last.
  auto* trueColor = new CColorItem(kBitmapTrueColor, QStringLiteral("Select true color..."));
  const QImage& swatch = trueColor->GetSwatch();
  CColorItemArray items = {
      new CColorItem(swatch, ODRGB(255, 255, 255), QStringLiteral("Use object color")),
      new CColorItem(swatch, ODRGB(255, 0, 0), QStringLiteral("Red")),
      new CColorItem(swatch, ODRGB(255, 255, 0), QStringLiteral("Yellow")),
      new CColorItem(swatch, ODRGB(0, 255, 0), QStringLiteral("Green")),
      new CColorItem(swatch, ODRGB(0, 255, 255), QStringLiteral("Cyan")),
      new CColorItem(swatch, ODRGB(0, 0, 255), QStringLiteral("Blue")),
      new CColorItem(swatch, ODRGB(255, 0, 255), QStringLiteral("Magenta")),
      new CColorItem(swatch, ODRGB(0, 0, 0), QStringLiteral("Black")),
  };
  items.push_back(trueColor);
  return items;
}

void FillColorCombo(CBitmapComboBox& combo, const CColorItemArray& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    QString name = items[i]->GetName();
    // Entry 0 gets no bitmap. The name is copied to a local because AddItem takes a pointer. The
    // swatch pointers point into the shared entries, so those entries must outlive the combo's
    // items.
    combo.AddItem(i == 0 ? nullptr : &items[i]->GetSwatch(), &name);
  }
  combo.setCurrentIndex(0);
}
