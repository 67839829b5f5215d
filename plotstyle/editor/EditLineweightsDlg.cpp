/*
 * Edits the table's custom lineweights in a two-column list. FillList copies each table value into
 * an entry that records its first position, its current row and its value in millimetres. Each row
 * stores its entry's index in kEntryRole, so sorting can reorder rows while the entries stay in
 * place; RowEntry maps a row back to its entry. The unit buttons only reformat the row texts.
 * ApplyToTable sorts, moves the styles' one-based lineweight references from each entry's first
 * position to its new row, and writes the values in row order. DoModal applies the changes on IDOK
 * unless OnOK already did.
 */
#include "plotstyle/editor/EditLineweightsDlg.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "plotstyle/editor/PsDialogLayout.h"
#include "plotstyle/editor/PsEditorBitmaps.h"
#include "plotstyle/editor/PsEditorText.h"
#include "res/ResourceIds.h"

namespace {

// Holds the entry index in both columns; RowEntry reads column 0.
constexpr int kEntryRole = Qt::UserRole + 1;

// Only the value column is a label to edit; the "In Use" mark is not. The typed text goes to the
// dialog, which sets the row's text itself.
class LabelEditDelegate : public QStyledItemDelegate {
public:
  explicit LabelEditDelegate(CEditLineweightsDlg* dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != 0) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  // The model is never written here, so when OnEndLabelEdit rejects the text, the row keeps its
  // old text.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (index.column() != 0) return;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      QString text = line->text();
      m_dialog->OnEndLabelEdit(index.row(), &text);
    }
  }

private:
  CEditLineweightsDlg* m_dialog;
};

// A style's lineweight reference as a list position: k >= 1 names position k - 1.
int ReferencedPosition(double lineweight) {
  // The negated comparison also rejects NaN, and the 2e9 cap keeps the int cast from overflowing.
  // So 3.0 gives position 2, 2.7 gives 1, and 0.0 (the object's lineweight) gives -1, meaning no
  // table entry.
  if (!(lineweight >= 1.0) || lineweight > 2e9) return -1;
  return static_cast<int>(lineweight) - 1;
}

}  // namespace

CEditLineweightsDlg::CEditLineweightsDlg(QWidget* parent) : CDialog(204, parent) {
  setWindowTitle(QStringLiteral("Edit Lineweights"));
  setFixedSize(DialogUnitsToPixels(0, 0, 199, 122).size());
  PsPlaceControl<QLabel>(this, 1254, 7, 5, 70, 8, QStringLiteral("Lineweights:"));
  m_list = PsPlaceControl<QTreeWidget>(this, 1250, 7, 15, 98, 75);
  PsPlaceControl<QGroupBox>(this, 1256, 110, 5, 82, 40)->setTitle(QStringLiteral("Units For Listing"));
  m_radioMillimetres = PsPlaceControl<QRadioButton>(this, 1252, 112, 15, 65, 10, QStringLiteral("Millimeters (mm)"));
  m_radioInches = PsPlaceControl<QRadioButton>(this, 1253, 113, 31, 46, 10, QStringLiteral("Inches (in)"));
  auto* edit = PsPlaceControl<QPushButton>(this, 1251, 111, 57, 81, 14, QStringLiteral("Edit Lineweight"));
  auto* sort = PsPlaceControl<QPushButton>(this, 1255, 111, 75, 81, 14, QStringLiteral("Sort Lineweights"));
  auto* ok = PsPlaceControl<QPushButton>(this, IDOK, 76, 101, 50, 14, QStringLiteral("OK"));
  auto* cancel = PsPlaceControl<QPushButton>(this, IDCANCEL, 142, 101, 50, 14, QStringLiteral("Cancel"));
  ok->setDefault(true);
  // The group box is stacked below the radio buttons that lie inside its frame, so it does not
  // cover them.
  if (auto* box = GetDlgItem(1256)) box->lower();

  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing stays off until Edit Lineweight is pressed.
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setItemDelegate(new LabelEditDelegate(this));
  m_list->setIconSize(QSize(16, 16));

  connect(edit, &QPushButton::clicked, this, &CEditLineweightsDlg::OnEditLineweightItem);
  connect(m_radioMillimetres, &QRadioButton::clicked, this, &CEditLineweightsDlg::OnUnitsMillimetres);
  connect(m_radioInches, &QRadioButton::clicked, this, &CEditLineweightsDlg::OnUnitsInches);
  connect(sort, &QPushButton::clicked, this, &CEditLineweightsDlg::OnSortLineweights);
  connect(ok, &QPushButton::clicked, this, &CEditLineweightsDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &CEditLineweightsDlg::OnCancel);
}

CEditLineweightsDlg::~CEditLineweightsDlg() = default;

bool CEditLineweightsDlg::SetPlotStyleTable(OdPsPlotStyleTable* table) {
  if (!table) return false;
  m_pTable = table;
  return true;
}

// k = 0 (the object's lineweight) and k = 1 both select row 0, and k = 3 selects row 2. k = -1
// gives -2, for which topLevelItem returns null, so no row is selected.
void CEditLineweightsDlg::SetInitialSelection(int k) { m_nInitialRow = k == 0 ? 0 : k - 1; }

void CEditLineweightsDlg::DoDataExchange(bool) {}

int CEditLineweightsDlg::DoModal() {
  // Reset on each run, so each accepted run writes the table exactly once.
  m_bApplied = false;
  int result = CDialog::DoModal();
  if (result == IDOK && !m_bApplied) ApplyToTable();
  return result;
}

bool CEditLineweightsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pTable) return false;
  bool inches = m_pTable->getCustomLineweightDisplayUnits();
  m_radioInches->setChecked(inches);
  m_radioMillimetres->setChecked(!inches);
  m_images[0] = QIcon(QPixmap::fromImage(PsLoadEditorBitmap(kBitmapBlank)));
  QPixmap check = QPixmap::fromImage(PsLoadEditorBitmap(kBitmapCheckMark).scaled(16, 16));
  // White pixels of the check mark become transparent.
  check.setMask(check.createMaskFromColor(Qt::white));
  m_images[1] = QIcon(check);
  FillList();
  return true;
}

QString CEditLineweightsDlg::RowText(double millimetres) const {
  // Four decimals: 0.25 mm shows as 0.2500, or as 0.0098 in inches.
  return PsFormatFixed(m_radioInches->isChecked() ? millimetres / 25.4 : millimetres, 4);
}

void CEditLineweightsDlg::FillList() {
  m_list->clear();
  m_entries.clear();
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("In Use")});
  m_list->header()->setDefaultAlignment(Qt::AlignLeft);
  m_list->setColumnWidth(0, 75);
  m_list->setColumnWidth(1, 75);

  // Positions that some style refers to; these rows get the check mark.
  std::set<int> used;
  for (unsigned i = 0; i < m_pTable->getStyleCount(); ++i) {
    PlotStyleRecord record;
    m_pTable->getStyleAt(i)->getData(record);
    int position = ReferencedPosition(record.lineweight);
    if (position >= 0) used.insert(position);
  }
  unsigned count = m_pTable->getLineweightCount();
  m_entries.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    m_entries.push_back({static_cast<int>(i), static_cast<int>(i), m_pTable->getLineweightAt(i)});
  for (unsigned i = 0; i < count; ++i) {
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, RowText(m_entries[i].value));
    item->setIcon(1, m_images[used.count(static_cast<int>(i)) ? 1 : 0]);
    item->setData(1, kEntryRole, static_cast<int>(i));
    item->setData(0, kEntryRole, static_cast<int>(i));
  }
  if (QTreeWidgetItem* item = m_list->topLevelItem(m_nInitialRow)) {
    m_list->setCurrentItem(item);
    item->setSelected(true);
  }
}

CEditLineweightsDlg::LineweightEntry* CEditLineweightsDlg::RowEntry(int row) const {
  QTreeWidgetItem* item = m_list->topLevelItem(row);
  if (!item) return nullptr;
  int at = item->data(0, kEntryRole).toInt();
  if (at < 0 || at >= static_cast<int>(m_entries.size())) return nullptr;
  return const_cast<LineweightEntry*>(&m_entries[static_cast<std::size_t>(at)]);
}

const CEditLineweightsDlg::LineweightEntry* CEditLineweightsDlg::EntryAt(int row) const { return RowEntry(row); }

void CEditLineweightsDlg::OnUnitsMillimetres() {
  // The entries keep their millimetre values; only the texts change.
  for (int row = 0; row < m_list->topLevelItemCount(); ++row)
    if (LineweightEntry* entry = RowEntry(row)) m_list->topLevelItem(row)->setText(0, PsFormatFixed(entry->value, 4));
}

void CEditLineweightsDlg::OnUnitsInches() {
  for (int row = 0; row < m_list->topLevelItemCount(); ++row)
    if (LineweightEntry* entry = RowEntry(row))
      m_list->topLevelItem(row)->setText(0, PsFormatFixed(entry->value / 25.4, 4));
}

void CEditLineweightsDlg::OnEditLineweightItem() {
  // From now on a click on the selected row edits it too.
  m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // Items must be editable, or editItem does nothing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  m_list->setFocus();
  if (QTreeWidgetItem* item = m_list->currentItem()) m_list->editItem(item, 0);
}

void CEditLineweightsDlg::OnEndLabelEdit(int row, const QString* newText) {
  if (!newText) return;
  LineweightEntry* entry = RowEntry(row);
  if (!entry) return;
  // A slip of the keyboard must not turn a width into 0: a text that is no number keeps the value.
  const std::optional<double> typed = PsScanDouble(*newText);
  if (!typed || !std::isfinite(*typed)) return;
  const double number = *typed;
  m_list->topLevelItem(row)->setText(0, PsFormatFixed(number, 4));
  // The row shows the number as typed in the current unit, while the entry stores millimetres:
  // 0.01 typed in inches becomes 0.254 mm.
  entry->value = m_radioInches->isChecked() ? number * 25.4 : number;
}

void CEditLineweightsDlg::OnSortLineweights() {
  int count = m_list->topLevelItemCount();
  std::vector<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<std::size_t>(count));
  while (m_list->topLevelItemCount() > 0) rows.push_back(m_list->takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return PsScanDouble(a->text(0)).value_or(0.0) < PsScanDouble(b->text(0)).value_or(0.0);
  });
  for (QTreeWidgetItem* item : rows) m_list->addTopLevelItem(item);
  for (int row = 0; row < count; ++row)
    if (LineweightEntry* entry = RowEntry(row)) entry->currentRow = row;
}

void CEditLineweightsDlg::ApplyToTable() {
  m_bApplied = true;
  if (!m_pTable) return;
  // Sorting first makes currentRow match the order in which the values are written below.
  OnSortLineweights();
  m_pTable->setCustomLineweightDisplayUnits(m_radioInches->isChecked());
  for (unsigned i = 0; i < m_pTable->getStyleCount(); ++i) {
    OdPsPlotStylePtr style = m_pTable->getStyleAt(i);
    PlotStyleRecord record;
    style->getData(record);
    int position = ReferencedPosition(record.lineweight);
    if (position < 0) continue;
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [position](const LineweightEntry& e) { return e.firstPosition == position; });
    // Styles whose entry did not move keep their reference. Otherwise the reference becomes the
    // new row + 1: a style with lineweight 3 (first position 2) whose entry is sorted into row 0
    // gets 1.
    if (found == m_entries.end() || found->currentRow == found->firstPosition) continue;
    record.lineweight = found->currentRow + 1;
    style->setData(record);
  }
  std::vector<double> values;
  for (int row = 0; row < m_list->topLevelItemCount(); ++row)
    if (LineweightEntry* entry = RowEntry(row)) values.push_back(entry->value);
  m_pTable->setLineweights(values);
}

void CEditLineweightsDlg::OnOK() {
  // ApplyToTable sets m_bApplied, so DoModal does not apply the changes a second time.
  ApplyToTable();
  done(QDialog::Accepted);
}

void CEditLineweightsDlg::OnCancel() { done(QDialog::Rejected); }
