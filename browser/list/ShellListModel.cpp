/*
 * A table model of a folder's entries: the name, then three detail texts, kept in a vector of rows
 * with folders ahead of files. FillFromFolder reads the folder once and keeps the entries that
 * pass the patterns added since the last ResetList. It swaps in all rows with one reset, while
 * InsertFilled uses the folder and file counts to place single rows. SortByColumn sorts a range of
 * rows in place with its own quicksort. It records where each row came from so that persistent
 * indexes follow their rows. The setters change one row and signal only the cells they touch.
 */
#include "browser/list/ShellListModel.h"
#include "browser/tree/FolderModel.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

CShellListModel::CShellListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CShellListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CShellListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString CShellListModel::Text(int row, int column) const {
  // A row or column out of range gives an empty string. Column 0 is the name, and column c is
  // detail c-1.
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return QString();
  const ShellListRow& r = m_rows[static_cast<size_t>(row)];
  return column == 0 ? r.name : r.details[static_cast<size_t>(column - 1)];
}

QVariant CShellListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const ShellListRow& r = m_rows[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Text(index.row(), index.column());
    case Qt::DecorationRole: return index.column() == 0 ? QVariant(r.icon) : QVariant();
    // The size column is right-aligned, both in its cells and in its header.
    case Qt::TextAlignmentRole: return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case ThumbnailRole: return r.thumbnail;
    case HasThumbnailRole: return r.hasThumbnail;
    case IsFolderRole: return r.isFolder;
    default: return QVariant();
  }
}

QVariant CShellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QVariant();
  if (role == Qt::TextAlignmentRole)
    return section == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case 0: return QStringLiteral("이름");
    case 1: return QStringLiteral("크기");
    case 2: return QStringLiteral("종류");
    case 3: return QStringLiteral("수정한 날짜");
    default: return QVariant();
  }
}

// The patterns are cleared as well, so each refill must add its patterns again before filling.
void CShellListModel::ResetList() {
  m_patterns.clear();
  beginResetModel();
  m_rows.clear();
  endResetModel();
  m_nFolders = m_nFiles = 0;
}

void CShellListModel::AddPattern(const QString& pattern) { m_patterns.append(pattern); }

bool CShellListModel::PassesFilter(const QString& name, bool isFolder) const {
  // No pattern, or ".ALL" first, lets everything through. Otherwise the extension includes the dot
  // and is upper-cased: "plan.dwg" matches ".DWG". A name without a dot passes only as a folder,
  // through ".DIRECTORY".
  if (m_patterns.isEmpty() || m_patterns.first() == QLatin1String(".ALL")) return true;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : name.mid(dot).toUpper();
  for (const QString& pattern : m_patterns) {
    if (pattern == QLatin1String(".DIRECTORY")) {
      if (isFolder) return true;
    } else if (!ext.isEmpty() && pattern == ext) {
      return true;
    }
  }
  return false;
}

void CShellListModel::InsertRow(int position, const ShellListRow& row) {
  // An out-of-range position is clamped to 0..rowCount, so the row goes in at one end.
  position = std::clamp(position, 0, rowCount());
  beginInsertRows(QModelIndex(), position, position);
  m_rows.insert(m_rows.begin() + position, row);
  endInsertRows();
}

// A folder goes to the end of the folder block, and a file to the end of the file block. Example:
// with 2 folders and 3 files, a folder lands at row 2 and a file at row 5.
void CShellListModel::InsertFilled(ShellListRow row) {
  int position;
  if (row.isFolder) {
    position = m_nFolders++;
  } else {
    position = m_nFolders + m_nFiles++;
  }
  InsertRow(position, row);
}

int CShellListModel::FillFromFolder(const QString& folder, const IconFor& iconFor) {
  BeginFill();
  // The computer is no folder on disk: its items are its file systems, each named by its path.
  const bool computer = folder == FolderModel::ComputerName();
  QFileInfoList entries;
  if (computer) {
    // The computer's items are its mount points, and each is named by its full path.
    for (const QString& point : FolderModel::MountPoints()) entries.append(QFileInfo(point));
  } else {
    // The entries are sorted by name, ignoring case. Hidden entries are left out because
    // QDir::Hidden is not requested.
    entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                         QDir::Name | QDir::IgnoreCase);
  }
  // Collected first and put in with one reset: a folder of thousands of drawings must not pay
  // for a row-by-row insertion into the shown list.
  std::vector<ShellListRow> folders, files;
  for (const QFileInfo& entry : entries) {
    ShellListRow row;
    row.name = computer ? entry.filePath() : entry.fileName();
    row.isFolder = entry.isDir();
    if (!PassesFilter(row.name, row.isFolder)) continue;
    if (iconFor) row.icon = iconFor(row.name, row.isFolder);
    (row.isFolder ? folders : files).push_back(std::move(row));
  }
  const int count = static_cast<int>(folders.size() + files.size());
  // When nothing passes, the model is left untouched, with no reset signalled.
  if (count == 0) return 0;
  beginResetModel();
  // Folders, then files, then whatever the list held before the fill.
  std::vector<ShellListRow> rows;
  rows.reserve(m_rows.size() + static_cast<size_t>(count));
  std::move(folders.begin(), folders.end(), std::back_inserter(rows));
  std::move(files.begin(), files.end(), std::back_inserter(rows));
  std::move(m_rows.begin(), m_rows.end(), std::back_inserter(rows));
  // The counts cover only the new rows. Example: a list holding only ".." and filled with 2
  // folders and 3 files ends with ".." at row 5 and counts of 2 and 3.
  m_nFolders = static_cast<int>(folders.size());
  m_nFiles = count - m_nFolders;
  m_rows = std::move(rows);
  endResetModel();
  return count;
}

// m_sortOrigin is swapped in step with the rows, so this is usable only inside SortByColumn, while
// m_sortOrigin has one entry per row.
void CShellListModel::SwapRows(int a, int b) {
  std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
  std::swap(m_sortOrigin[static_cast<size_t>(a)], m_sortOrigin[static_cast<size_t>(b)]);
}

bool CShellListModel::SortByColumn(int column, bool ascending, int first, int last) {
  if (column < 0 || column >= kColumns) return false;
  // A last of -1 means the last row. A range of fewer than two rows returns false without emitting
  // any layout signal.
  if (last == -1) last = rowCount() - 1;
  if (first < 0 || last >= rowCount() || last <= first) return false;
  // A layout change, not a data change: selection and current item move with their rows.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  m_sortOrigin.resize(m_rows.size());
  for (size_t i = 0; i < m_sortOrigin.size(); ++i) m_sortOrigin[i] = static_cast<int>(i);
  SortRange(column, ascending, first, last);
  std::vector<int> newRowOf(m_sortOrigin.size());
  // The map is inverted. Example: if the rows end up in the old order 2,0,1, then m_sortOrigin is
  // [2,0,1] and newRowOf is [1,2,0], so an index on old row 0 moves to row 1.
  for (size_t i = 0; i < m_sortOrigin.size(); ++i) newRowOf[static_cast<size_t>(m_sortOrigin[i])] = static_cast<int>(i);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) after.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
  changePersistentIndexList(before, after);
  m_sortOrigin.clear();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return true;
}

CShellListModel::SortKey CShellListModel::KeyOf(int row, int column) const {
  const ShellListRow& r = m_rows[static_cast<size_t>(row)];
  // The parent row, then folders, then files, in either direction.
  const int group = r.name == QLatin1String("..") ? 0 : r.isFolder ? 1 : 2;
  return {group, Text(row, column)};
}

// The group order holds in both directions. Within a group, the texts compare by QString's < on
// UTF-16 code units, so case matters.
bool CShellListModel::SortsBefore(const SortKey& a, const SortKey& b, bool ascending) {
  if (a.group != b.group) return a.group < b.group;
  return ascending ? a.text < b.text : b.text < a.text;
}

void CShellListModel::SortRange(int column, bool ascending, int first, int last) {
  // The pivot key is copied before any swap can move the middle row.
  const SortKey pivot = KeyOf((first + last) / 2, column);
  int lo = first, hi = last;
  // The scans stop at the range's ends, so an index never leaves first..last.
  while (lo <= hi) {
    while (lo < last && SortsBefore(KeyOf(lo, column), pivot, ascending)) ++lo;
    while (hi > first && SortsBefore(pivot, KeyOf(hi, column), ascending)) --hi;
    if (lo <= hi) {
      const SortKey a = KeyOf(lo, column), b = KeyOf(hi, column);
      // Rows with equal keys are not swapped, but both indexes still advance.
      if (a.group != b.group || a.text != b.text) SwapRows(lo, hi);
      ++lo;
      --hi;
    }
  }
  if (first < hi) SortRange(column, ascending, first, hi);
  if (lo < last) SortRange(column, ascending, lo, last);
}

void CShellListModel::SetDetails(int row, const std::array<QString, 3>& details) {
  if (row < 0 || row >= rowCount()) return;
  m_rows[static_cast<size_t>(row)].details = details;
  // Only the detail columns are signalled; the name cell is left alone.
  emit dataChanged(index(row, 1), index(row, kColumns - 1));
}

void CShellListModel::SetThumbnail(int row, const QPixmap& pixmap) {
  if (row < 0 || row >= rowCount()) return;
  ShellListRow& r = m_rows[static_cast<size_t>(row)];
  r.thumbnail = pixmap;
  // A null pixmap clears hasThumbnail.
  r.hasThumbnail = !pixmap.isNull();
  emit dataChanged(index(row, 0), index(row, 0));
}

// Returns the first row whose name matches exactly, case-sensitively, or -1 when none does.
int CShellListModel::RowOfName(const QString& name) const {
  for (int i = 0; i < rowCount(); ++i) {
    if (m_rows[static_cast<size_t>(i)].name == name) return i;
  }
  return -1;
}

bool CShellListModel::RemoveRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  const ShellListRow& r = m_rows[static_cast<size_t>(row)];
  // The ".." row is put in before the fill and is not one of its items.
  if (r.name != QLatin1String("..")) {
    int& count = r.isFolder ? m_nFolders : m_nFiles;
    // A count already at 0 stays at 0.
    if (count > 0) --count;
  }
  beginRemoveRows(QModelIndex(), row, row);
  m_rows.erase(m_rows.begin() + row);
  endRemoveRows();
  return true;
}

bool CShellListModel::SetName(int row, const QString& name) {
  if (row < 0 || row >= rowCount()) return false;
  // The row is neither moved to its sorted place nor checked against the other names.
  m_rows[static_cast<size_t>(row)].name = name;
  emit dataChanged(index(row, 0), index(row, 0));
  return true;
}

void CShellListModel::SetIcon(int row, const QIcon& icon) {
  if (row < 0 || row >= rowCount()) return;
  m_rows[static_cast<size_t>(row)].icon = icon;
  // Only the decoration role is signalled, so views redraw the icon and not the text.
  emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}
