#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// One row of the file list.
struct ShellListRow {
  QString name;
  bool isFolder = false;
  std::array<QString, 3> details;  // size, type, date texts
  QIcon icon;
  QPixmap thumbnail;  // set by the thumbnail workers
  bool hasThumbnail = false;
};

// The rows of one folder. Filling inserts folders before files, each in the order the folder is
// read, at positions that count only this fill's items: a row already present (the ".." row the
// refresh inserts first) ends up behind them all.
class CShellListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kColumns = 4;
  enum Role { ThumbnailRole = Qt::UserRole + 1, HasThumbnailRole, IsFolderRole };

  using IconFor = std::function<QIcon(const QString& name, bool isFolder)>;

  explicit CShellListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Empties the patterns and the rows.
  void ResetList();
  void AddPattern(const QString& pattern);
  const QStringList& Patterns() const { return m_patterns; }
  // True when a folder or file of this name passes the patterns: ".ALL" first, or no patterns,
  // passes everything; ".DIRECTORY" passes folders; ".EXT" passes names whose upper-cased
  // extension (after the last dot) is EXT.
  bool PassesFilter(const QString& name, bool isFolder) const;

  // Inserts a row at a position (clamped); used for the ".." row.
  void InsertRow(int position, const ShellListRow& row);
  // Lists the folder's entries that pass the filter (hidden ones left out); returns the count.
  int FillFromFolder(const QString& folder, const IconFor& iconFor);
  // Inserts one entry as the fill does (folders after the fill's folders, files after its files).
  void InsertFilled(ShellListRow row);
  void BeginFill() { m_nFolders = m_nFiles = 0; }
  // The folders and files the fill put in, less those removed since.
  int FolderCount() const { return m_nFolders; }
  int FileCount() const { return m_nFiles; }

  // Quicksort of rows first..last (last -1: the last row) by the texts of a column, compared
  // case-sensitively, the ".." row first and folders before files whatever the direction; false
  // when the column does not exist or there is nothing to sort.
  bool SortByColumn(int column, bool ascending, int first = 0, int last = -1);

  const ShellListRow& Row(int row) const { return m_rows[static_cast<size_t>(row)]; }
  QString Text(int row, int column) const;
  void SetDetails(int row, const std::array<QString, 3>& details);
  void SetThumbnail(int row, const QPixmap& pixmap);
  int RowOfName(const QString& name) const;
  // Takes a row out, keeping the fill's folder and file counts; false for no such row.
  bool RemoveRow(int row);
  // Gives a row a new name in place (a sorted list is sorted again by its view); false for no
  // such row.
  bool SetName(int row, const QString& name);
  void SetIcon(int row, const QIcon& icon);

private:
  void SwapRows(int a, int b);
  struct SortKey {
    int group;  // 0 the parent row, 1 folders, 2 files
    QString text;
  };
  SortKey KeyOf(int row, int column) const;
  static bool SortsBefore(const SortKey& a, const SortKey& b, bool ascending);
  void SortRange(int column, bool ascending, int first, int last);

  std::vector<ShellListRow> m_rows;
  std::vector<int> m_sortOrigin;  // during a sort: the row each place held before it
  QStringList m_patterns;
  int m_nFolders = 0;
  int m_nFiles = 0;
};
