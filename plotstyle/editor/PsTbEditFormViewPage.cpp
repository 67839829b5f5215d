/*
 * Shows a plot style table as a list of its styles beside controls for the selected style's
 * properties. CreateControls builds and wires the widgets. OnInitDialog then fills the list and
 * the option lists, gives every row a colour state in m_colorStates, and selects row 0; it needs a
 * table from SetPlotStyleTable first. On each row change, OnStyleItemChanging saves the colour
 * choice into the state of the row being left, m_nMarkedRow moves, and OnStyleItemChanged loads
 * the new style into the controls with m_bUpdating raised. The page owns the colour items that
 * every state points into, and frees them in OnDestroy.
 */
#include "plotstyle/editor/PsTbEditFormViewPage.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include "plotstyle/editor/BitmapComboBox.h"
#include "plotstyle/editor/ColorItems.h"
#include "plotstyle/editor/PsDialogLayout.h"
#include "plotstyle/editor/PsEditorText.h"
#include "plotstyle/editor/PsStyleList.h"
#include "plotstyle/editor/PsStyleNames.h"
#include "plotstyle/editor/PsUpDown.h"

CPsTbEditFormViewPage::CPsTbEditFormViewPage() : CPropertyPage(191, QStringLiteral("Form View")) {}

// Calling OnDestroy here frees the colour items the page owns; a repeated call finds both vectors
// already empty and deletes nothing twice.
CPsTbEditFormViewPage::~CPsTbEditFormViewPage() { OnDestroy(); }

// A null table is refused and leaves any earlier table in place; without a table OnInitDialog
// returns false and fills nothing.
bool CPsTbEditFormViewPage::SetPlotStyleTable(OdPsPlotStyleTable* table) {
  if (!table) return false;
  m_pTable = table;
  return true;
}

void CPsTbEditFormViewPage::SetFileName(OdString name) { m_sFileName = std::move(name); }

// Out-of-range rows, including the -1 that m_nMarkedRow holds before any selection, give null, so
// callers can pass the marked row without checking it first.
CColorItemList* CPsTbEditFormViewPage::ColorStateAt(int row) const {
  if (row < 0 || row >= static_cast<int>(m_colorStates.size())) return nullptr;
  return m_colorStates[static_cast<std::size_t>(row)].get();
}

// The number given to each PsPlaceControl call is the one GetDlgItem finds the control by later,
// as with the group box 1209 below.
void CPsTbEditFormViewPage::CreateControls() {
  PsSetTemplateSize(this, 307, 264);
  PsPlaceControl<QGroupBox>(this, 1209, 139, 6, 161, 195)->setTitle(QStringLiteral("Properties"));
  PsPlaceControl<QLabel>(this, 1205, 7, 5, 33, 8, QStringLiteral("Plot styles:"));
  PsPlaceControl<QLabel>(this, 1208, 7, 148, 37, 8, QStringLiteral("Description:"));
  PsPlaceControl<QLabel>(this, 1211, 171, 15, 19, 8, QStringLiteral("Color:"));
  m_listStyles = PsPlaceControl<CPsStyleList>(this, 1207, 7, 14, 127, 130);
  m_editDescription = PsPlaceControl<QLineEdit>(this, 1210, 7, 158, 127, 42);
  PsPlaceControl<QLabel>(this, 1212, 199, 30, 20, 8, QStringLiteral("Dither:"));
  PsPlaceControl<QLabel>(this, 1213, 185, 44, 34, 8, QStringLiteral("Grayscale:"));
  PsPlaceControl<QLabel>(this, 1214, 199, 59, 20, 8, QStringLiteral("Pen #:"));
  PsPlaceControl<QLabel>(this, 1215, 180, 74, 39, 8, QStringLiteral("Virtual pen #:"));
  PsPlaceControl<QLabel>(this, 1216, 154, 90, 33, 8, QStringLiteral("Screening:"));
  PsPlaceControl<QLabel>(this, 1217, 159, 105, 28, 8, QStringLiteral("Linetype:"));
  PsPlaceControl<QLabel>(this, 1218, 189, 121, 30, 8, QStringLiteral("Adaptive:"));
  PsPlaceControl<QLabel>(this, 1219, 153, 136, 34, 8, QStringLiteral("Lineweight:"));
  PsPlaceControl<QLabel>(this, 1220, 143, 151, 44, 8, QStringLiteral("Line end style:"));
  PsPlaceControl<QLabel>(this, 1221, 144, 166, 43, 8, QStringLiteral("Line join style:"));
  PsPlaceControl<QLabel>(this, 1222, 160, 181, 27, 8, QStringLiteral("Fill style:"));
  m_comboColor = PsPlaceControl<CBitmapComboBox>(this, 1223, 194, 15, 100, 12);
  m_buttonSaveAs = PsPlaceControl<QPushButton>(this, 1227, 242, 206, 50, 14, QStringLiteral("Save As..."));
  m_buttonEditLineweights =
      PsPlaceControl<QPushButton>(this, 1224, 146, 206, 80, 14, QStringLiteral("Edit Lineweights..."));
  m_buttonDeleteStyle = PsPlaceControl<QPushButton>(this, 1225, 84, 206, 50, 14, QStringLiteral("Delete Style"));
  m_buttonAddStyle = PsPlaceControl<QPushButton>(this, 1226, 7, 206, 50, 14, QStringLiteral("Add Style"));
  // Both start disabled; OnInitDialog enables Add Style only for tables that are not colour
  // dependent, and Delete Style stays off.
  m_buttonDeleteStyle->setEnabled(false);
  m_buttonAddStyle->setEnabled(false);
  // Drop-down lists get the height of their closed field; the template's height is the open list's.
  m_comboDither = PsPlaceControl<QComboBox>(this, 1228, 228, 29, 66, 12);
  m_comboGrayscale = PsPlaceControl<QComboBox>(this, 1229, 228, 43, 66, 12);
  m_comboLinetype = PsPlaceControl<QComboBox>(this, 1233, 194, 105, 100, 12);
  m_comboLineweight = PsPlaceControl<QComboBox>(this, 1234, 194, 135, 100, 12);
  m_comboEndStyle = PsPlaceControl<QComboBox>(this, 1235, 194, 150, 100, 12);
  m_comboJoinStyle = PsPlaceControl<QComboBox>(this, 1236, 194, 165, 100, 12);
  m_comboFillStyle = PsPlaceControl<QComboBox>(this, 1237, 194, 180, 100, 12);
  m_editPenNumber = PsPlaceControl<QLineEdit>(this, 1242, 228, 58, 66, 12);
  m_spinPenNumber = PsPlaceControl<CPsUpDown>(this, 1238, 283, 59, 10, 11);
  m_editVirtualPenNumber = PsPlaceControl<QLineEdit>(this, 1019, 228, 73, 66, 12);
  m_spinVirtualPenNumber = PsPlaceControl<CPsUpDown>(this, 1239, 283, 73, 10, 10);
  m_comboAdaptive = PsPlaceControl<QComboBox>(this, 1230, 227, 120, 66, 12);
  m_editScreening = PsPlaceControl<QLineEdit>(this, 1240, 194, 89, 100, 12);
  m_spinScreening = PsPlaceControl<CPsUpDown>(this, 1241, 284, 88, 10, 12);
  if (auto* box = GetDlgItem(1209)) {
    // Lowering the group box puts it behind the controls drawn inside its frame, so it does not
    // cover them.
    box->lower();
    // The group's title takes more room in our face than in the template's: the group starts higher
    // (never above the page), so that its first row, the colour, lies inside its frame.
    const int inside = box->contentsRect().top() + 2;
    // For example, with the box at y 10, its contents starting 15 down (inside 17) and the colour
    // list at y 20, top is 3: the box rises 7 pixels and grows by 7, so its bottom edge stays put.
    // If the box is already high enough, the min keeps its y and nothing changes.
    const int top = std::max(0, std::min(box->y(), m_comboColor->y() - inside));
    if (top < box->y()) box->setGeometry(box->x(), top, box->width(), box->height() + box->y() - top);
  }

  m_spinPenNumber->SetBuddy(m_editPenNumber);
  // The ranges are 0 to 32 for the pen, 0 to 255 for the virtual pen and 0 to 100 for screening;
  // SetPos clamps any loaded value into them.
  m_spinPenNumber->SetRange(0, 32);
  m_spinVirtualPenNumber->SetBuddy(m_editVirtualPenNumber);
  m_spinVirtualPenNumber->SetRange(0, 255);
  m_spinScreening->SetBuddy(m_editScreening);
  m_spinScreening->SetRange(0, 100);

  m_listStyles->setSelectionMode(QAbstractItemView::SingleSelection);
  m_listStyles->setIconSize(QSize(16, 16));

  // Row -1, with no current row, is ignored. The order matters: OnStyleItemChanging must still see
  // the old m_nMarkedRow to save that row's colour choice before the mark moves and the new row is
  // loaded.
  connect(m_listStyles, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    OnStyleItemChanging(row);
    m_nMarkedRow = row;
    OnStyleItemChanged(row);
  });
  // textChanged also fires for the page's own setText calls, such as those in OnStyleItemChanged,
  // which raises m_bUpdating around them.
  connect(m_editDescription, &QLineEdit::textChanged, this, &CPsTbEditFormViewPage::OnDescriptionChange);
  connect(m_editPenNumber, &QLineEdit::textChanged, this, &CPsTbEditFormViewPage::OnPenNumberChange);
  connect(m_editVirtualPenNumber, &QLineEdit::textChanged, this, &CPsTbEditFormViewPage::OnVirtualPenNumberChange);
  connect(m_editScreening, &QLineEdit::textChanged, this, &CPsTbEditFormViewPage::OnScreeningChange);
  // Selection changes made by the page itself send nothing, as "activated" only follows the user.
  connect(m_comboColor, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnColorSelChange);
  connect(m_comboDither, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnDitherSelChange);
  connect(m_comboGrayscale, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnGrayscaleSelChange);
  connect(m_comboAdaptive, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnAdaptiveSelChange);
  connect(m_comboLinetype, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnLinetypeSelChange);
  connect(m_comboLineweight, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnLineweightSelChange);
  connect(m_comboEndStyle, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnEndStyleSelChange);
  connect(m_comboJoinStyle, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnJoinStyleSelChange);
  connect(m_comboFillStyle, &QComboBox::activated, this, &CPsTbEditFormViewPage::OnFillStyleSelChange);
  connect(m_buttonAddStyle, &QPushButton::clicked, this, &CPsTbEditFormViewPage::OnAddStyle);
  connect(m_buttonDeleteStyle, &QPushButton::clicked, this, &CPsTbEditFormViewPage::OnDeleteStyle);
  connect(m_buttonEditLineweights, &QPushButton::clicked, this, &CPsTbEditFormViewPage::OnEditLineweights);
  connect(m_buttonSaveAs, &QPushButton::clicked, this, &CPsTbEditFormViewPage::OnSaveAs);
}

bool CPsTbEditFormViewPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_pTable) return false;

  // One list of colour items is shared: every colour state made in InsertStyleItem keeps a pointer
  // to this vector.
  m_colorItems = BuildColorItems();

  const ODCOLORREF* palette = odcmAcadLightPalette();
  unsigned count = m_pTable->getStyleCount();
  bool colourDependent = m_pTable->getAciTableAvailable();
  m_styleIcons.clear();
  for (unsigned i = 0; i < count; ++i) {
    QPixmap icon(16, 16);
    // Index colours stop at 255; later styles (only named tables have them) show no icon anyway.
    ODCOLORREF c = i + 1 < unsigned(kOdAciPaletteSize) ? palette[i + 1] : ODRGB(0, 0, 0);
    icon.fill(QColor(int(ODGETRED(c)), int(ODGETGREEN(c)), int(ODGETBLUE(c))));
    m_styleIcons.push_back(icon);
  }

  {
    // Blocking the list's signals keeps the row-change handlers from running while rows are
    // inserted, before the option lists below are filled.
    QSignalBlocker block(m_listStyles);
    for (unsigned i = 0; i < count; ++i) InsertStyleItem(i);
  }
  m_listStyles->FitColumns();

  // Entry 0 is On and entry 1 is Off, the mapping OnStyleItemChanged uses for the dither,
  // grayscale and adaptive flags.
  for (QComboBox* onOff : {m_comboGrayscale, m_comboDither, m_comboAdaptive}) {
    onOff->addItems({QStringLiteral("On"), QStringLiteral("Off")});
    onOff->setCurrentIndex(0);
  }
  for (const OdString& name : LinetypeNames) m_comboLinetype->addItem(PsToQString(name));
  m_comboLinetype->setCurrentIndex(31);
  FillLineweightList();
  for (const OdString& name : EndStyleNames) m_comboEndStyle->addItem(PsToQString(name));
  for (const OdString& name : JoinStyleNames) m_comboJoinStyle->addItem(PsToQString(name));
  for (const OdString& name : FillStyleNames) m_comboFillStyle->addItem(PsToQString(name));
  for (QComboBox* list : {m_comboEndStyle, m_comboJoinStyle, m_comboFillStyle}) list->setCurrentIndex(0);
  FillColorCombo(*m_comboColor, m_colorItems);

  // The first row is selected last, because loading it selects entries in the lists filled above;
  // an empty table selects nothing.
  if (count > 0) SelectRow(0);
  m_buttonAddStyle->setEnabled(!colourDependent);
  m_buttonDeleteStyle->setEnabled(false);
  return true;
}

// The list row and its colour state are inserted at the same index, so m_colorStates stays in row
// order. Only colour-dependent tables get icons.
void CPsTbEditFormViewPage::InsertStyleItem(unsigned index) {
  m_listStyles->setUpdatesEnabled(false);
  OdPsPlotStylePtr style = m_pTable->getStyleAt(index);
  auto* item = new QListWidgetItem(PsToQString(style->getName()));
  if (m_pTable->getAciTableAvailable() && index < static_cast<unsigned>(m_styleIcons.size()))
    item->setIcon(QIcon(m_styleIcons[static_cast<int>(index)]));
  m_listStyles->insertItem(static_cast<int>(index), item);
  m_colorStates.insert(m_colorStates.begin() + index, std::make_unique<CColorItemList>(style, &m_colorItems));
  m_listStyles->setUpdatesEnabled(true);
}

// Entry 0 is always the object lineweight text, and the table's lineweights follow in table order.
// In inch units, 0.25 mm is shown as 0.25 / 25.4, about 0.0098, followed by two apostrophes.
void CPsTbEditFormViewPage::FillLineweightList() {
  m_comboLineweight->clear();
  m_comboLineweight->addItem(ObjectLineweightText());
  if (m_pTable) {
    bool inches = m_pTable->getCustomLineweightDisplayUnits();
    for (unsigned i = 0; i < m_pTable->getLineweightCount(); ++i) {
      double value = m_pTable->getLineweightAt(i);
      if (inches) value /= 25.4;
      m_comboLineweight->addItem(PsFormatFixed(value, 4) + (inches ? QStringLiteral("''") : QStringLiteral(" mm")));
    }
  }
  m_comboLineweight->setCurrentIndex(0);
}

int CPsTbEditFormViewPage::MarkedRow() const { return m_nMarkedRow; }

// Rows outside the list are ignored. When the row is already current, setCurrentRow would send no
// currentRowChanged, so the same three steps as the signal lambda are run directly.
void CPsTbEditFormViewPage::SelectRow(int row) {
  if (row < 0 || row >= m_listStyles->count()) return;
  if (m_listStyles->currentRow() == row) {
    OnStyleItemChanging(row);
    m_nMarkedRow = row;
    OnStyleItemChanged(row);
  } else {
    m_listStyles->setCurrentRow(row);  // currentRowChanged runs the handlers
  }
  m_listStyles->item(row)->setSelected(true);
}

namespace {

// An entry outside the list clears the selection with -1, so a value with no entry never leaves
// the previous style's choice showing.
void SelectEntry(QComboBox* list, int entry) {
  list->setCurrentIndex(entry >= 0 && entry < list->count() ? entry : -1);
}

}  // namespace

// Saves the colour list's current entry into the colour state of the row being left, which is
// still m_nMarkedRow here.
void CPsTbEditFormViewPage::OnStyleItemChanging(int newRow) {
  if (newRow < 0) return;
  if (CColorItemList* marked = ColorStateAt(m_nMarkedRow)) marked->SelectIndex(m_comboColor->currentIndex(), true);
}

// Writes the style's record into every control. Rows without a colour state, such as -1 or past
// the end, load nothing.
void CPsTbEditFormViewPage::OnStyleItemChanged(int row) {
  CColorItemList* state = ColorStateAt(row);
  if (!state) return;
  m_bUpdating = true;
  m_pCurrentStyle = state->GetStyle();
  PlotStyleRecord record;
  m_pCurrentStyle->getData(record);
  m_editDescription->setText(PsToQString(m_pCurrentStyle->getDescription()));
  // A set policy bit selects entry 0 (On); a clear bit selects entry 1 (Off).
  m_comboDither->setCurrentIndex((record.color_policy & kPsColorPolicyDither) ? 0 : 1);
  m_comboGrayscale->setCurrentIndex((record.color_policy & kPsColorPolicyGrayscale) ? 0 : 1);
  m_comboAdaptive->setCurrentIndex(record.adaptive_linetype ? 0 : 1);
  // SetPos clamps each value into the range set in CreateControls and writes it into the buddy
  // edit.
  m_spinPenNumber->SetPos(static_cast<std::int16_t>(record.physical_pen_number));
  m_spinVirtualPenNumber->SetPos(static_cast<std::int16_t>(record.virtual_pen_number));
  m_spinScreening->SetPos(static_cast<std::int16_t>(record.screen));
  SelectEntry(m_comboLinetype, record.linetype);
  // A lineweight that is not a whole list entry (NaN, far out of range) selects nothing.
  double lw = record.lineweight;
  SelectEntry(m_comboLineweight, lw >= 0.0 && lw < 1e6 ? static_cast<int>(lw) : -1);
  SelectEntry(m_comboEndStyle, record.end_style);
  // A negative join style clears the list; other values are mapped to a list entry by
  // JoinStyleEntry.
  SelectEntry(m_comboJoinStyle, record.join_style < 0 ? -1 : JoinStyleEntry(record.join_style));
  // Fill styles are stored offset by kFillStyleBase, so the value kFillStyleBase + 2 selects entry
  // 2. A value below the base gives a negative entry and clears the list.
  SelectEntry(m_comboFillStyle, record.fill_style - kFillStyleBase);
  ShowColorState(state);
  m_bUpdating = false;

  // Only named tables, those without an ACI table, lock or unlock the controls by row.
  if (!m_pTable->getAciTableAvailable()) SetNamedStyleEnabledStates(row);
}

// On row 0 every direct child is disabled; the list and the Add, Lineweights and Save As buttons
// are then re-enabled, so another row can still be picked and the table saved. Any other row
// enables everything.
void CPsTbEditFormViewPage::SetNamedStyleEnabledStates(int row) {
  m_buttonAddStyle->setEnabled(true);
  const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) child->setEnabled(row != 0);
  m_listStyles->setEnabled(true);
  m_buttonEditLineweights->setEnabled(true);
  m_buttonSaveAs->setEnabled(true);
  m_buttonAddStyle->setEnabled(true);
}

void CPsTbEditFormViewPage::RemoveCustomColorEntry() {
  // A count above 9 means the custom entry that ShowColorState inserts at index 8 is present.
  if (m_comboColor->count() > 9) m_comboColor->DeleteItem(8);
}

void CPsTbEditFormViewPage::ShowColorState(CColorItemList* state) {
  // The previous style's custom entry is removed first, so the list holds at most one custom
  // entry.
  RemoveCustomColorEntry();
  if (CColorItem* custom = state->GetCustom()) {
    // The list shows a copy of the swatch, so the entry stays valid when the state drops its own.
    m_shownCustomSwatch = custom->GetSwatch();
    QString name = custom->GetName();
    // The entry is given the address of the member copy, which lives as long as the page.
    m_comboColor->InsertItem(8, &m_shownCustomSwatch, &name);
    m_comboColor->setCurrentIndex(8);
  } else {
    m_comboColor->setCurrentIndex(state->GetSelectedIndex());
  }
}

void CPsTbEditFormViewPage::OnDestroy() {
  if (m_comboColor) m_comboColor->clear();
  // The states go before the items because each state points into m_colorItems.
  m_colorStates.clear();
  for (CColorItem* item : m_colorItems) delete item;
  m_colorItems.clear();
}
