#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "browser/list/ShellListView.h"

class IFileListHost;
class IThumbnailWorkers;

// Commands of the file list's view modes.
inline constexpr unsigned ID_VIEW_CYCLE = 32781;
inline constexpr unsigned ID_VIEW_LARGEICONS = 32783;
inline constexpr unsigned ID_VIEW_SMALLICONS = 32784;
inline constexpr unsigned ID_VIEW_LIST = 32786;
inline constexpr unsigned ID_VIEW_DETAILS = 32787;
inline constexpr unsigned ID_VIEW_THUMBNAILS = 32788;

// The file window's view: the current folder in five view modes, the details columns, the status
// texts of the selection, opening files in a viewer or with their associated program, entering
// folders, the list's keys, its context menu and the comment command.
class CTessaryView : public CShellListView {
  Q_OBJECT
  DECLARE_DYNCREATE(CTessaryView)
public:
  CTessaryView();
  ~CTessaryView() override;

  void SetHost(IFileListHost* host) { m_pHost = host; }
  IFileListHost* Host() const { return m_pHost; }
  // Opens a file with its associated program; false when there is none. Tests put in a fake.
  using ExternalOpener = std::function<bool(const QUrl& url)>;
  void SetExternalOpener(ExternalOpener opener) { m_openExternal = std::move(opener); }

  void OnInitialUpdate() override;

  // Lists the host's current folder with the patterns set, then the details.
  void ListFolder();
  // The document's names: every row's name, in row order, in its real case.
  void CopyNamesToDocument();
  void FillDetails();
  void OpenSelectedItem();
  void OpenRow(int row);
  // Selects, shows and describes the document's current file: back from a viewer, the one it
  // showed last.
  void SelectCurrentFile();
  // No row is current or selected: the preview, its caption and the comment bar are emptied and the
  // status bar counts no selection.
  void ShowNoSelection();
  // Runs a command through the enabling test, as a menu would.
  bool SendCommand(unsigned id);
  // Sorts as the list does, then makes the document follow: its current index stays on its row and
  // its names take the new order, so that previous and next follow the screen.
  bool SortByColumn(int column, bool ascending, int first = 0, int last = -1) override;
  // Sets the mode, shows it and asks for a refresh.
  void SetViewMode(int mode);

  const QString& StartFolder() const { return m_strStartFolder; }
  // The list's three thumbnail workers, made on first use; they stop when the view goes.
  IThumbnailWorkers* ThumbnailWorkers();

  void OnViewCycle();
  void OnRefresh();
  void OnViewFile();
  void OnOpenInAutocad();
  void OnFileComment();

  // File commands on the selected rows (TessaryViewFileOps.cpp).
  void OnDeleteFiles();
  void OnNewFolder();
  void OnRenameFile();
  void OnCopyFiles();
  void OnCutFiles();
  void OnPasteFiles();
  void OnUpFolder();
  // In-place editing of a row's name: the row keeps its text unless the rename succeeds.
  bool OnBeginLabelEdit(int row);
  void OnEndLabelEdit(int row, const QString& text);
  QWidget* LabelEditor() const { return m_pLabelEdit; }

  // The list's own clipboard: names remembered by copy or cut until the next paste.
  bool m_bCutMode = false;
  QString m_strClipFolder;
  QStringList m_clipNames;

protected:
  void OnItemClicked(const QModelIndex& index) override;
  void OnItemDoubleClicked(const QModelIndex& index) override;
  bool OnListKeyPress(QKeyEvent* event) override;
  void OnListKeyRelease(QKeyEvent* event) override;
  void OnListContextMenu(const QPoint& globalPos) override;

private:
  QString FullPath(int row) const;
  QString RowName(int row) const;
  void ShowCommentOf(const QString& name);
  void UpdateSelectionCount();
  void OnSelectionChanged();
  // No row is current: the preview, its caption and the comment bar are emptied.
  void ClearCurrent();
  void ShowPreview(const QString& path);
  // Makes the row current: its caption, preview and comment.
  void ShowRow(int row);
  int CurrentIndex() const;
  void SetCurrentIndex(int index);

  IFileListHost* m_pHost = nullptr;
  ExternalOpener m_openExternal;
  QString m_strStartFolder;

  // Maps the file commands while the view is built, before a derived view maps its own.
  struct CFileOpsCommands {
    explicit CFileOpsCommands(CTessaryView* view);
  };
  QList<int> FileOpRows() const;
  bool InRealFolder() const;
  void RereadFolderTree();
  CFileOpsCommands m_fileOpsCommands{this};
  QWidget* m_pLabelEdit = nullptr;
  bool m_bReselecting = false;
  QString m_strShownPath;  // the file the preview was last asked to show  // a command puts the selection back itself
};

// The status bar texts of the selection and of the whole list.
QString SelectionCountText(int count);
QString ItemCountText(int count);
