/*
 * Connects the shell list to the browser. A host found in OnInitialUpdate supplies the current
 * folder, the preview, the status and comment panes and the viewer, and the document holds the
 * current row index and the listed names. The constructor registers commands and their enabled
 * state by id. Keys become the same commands through SendCommand, which runs a command only when
 * its update leaves it enabled. A listing fills names, then details, then sorts; a sort follows
 * the current row and copies the new order to the document. Clicks, key releases and selection
 * changes keep the caption, preview, comment and counts matched to the current row.
 */
#include "browser/list/TessaryView.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QPersistentModelIndex>

#include "browser/TessaryDoc.h"
#include "browser/list/CommentDlg.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListTexts.h"
#include "browser/options/ProgramOptions.h"
#include "fw/Notifier.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/KvWorkspace.h"

IMPLEMENT_DYNCREATE(CTessaryView, CShellListView)

namespace {
const QString kSection = QString::fromLatin1(ProgramOptions::kSection);
// Shown in the comment pane when the host's map has no entry for the name.
const QString kNoComment = QStringLiteral("파일 설명 : 입력된 주석내용 없음 (입력단축키 : F7)");
}  // namespace

QString SelectionCountText(int count) { return QStringLiteral("%1 객체 선택").arg(count); }
QString ItemCountText(int count) { return QStringLiteral("총 %1 개체").arg(count); }

CTessaryView::CTessaryView() {
  // OpenRow and OnOpenInAutocad open files through this member and check it for empty before
  // calling it.
  m_openExternal = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // The stored value passes through SetListViewMode's range check, so an out-of-range profile
  // value becomes thumbnails.
  SetListViewMode(CProfile::GetInt(kSection, QStringLiteral("VIEWTYPE"), VIEW_MODE_THUMBNAILS));
  m_strStartFolder = CProfile::GetString(kSection, QStringLiteral("CURDIR"));
  // An empty stored folder falls back to a fixed start name, which OnInitialUpdate hands to the
  // host.
  if (m_strStartFolder.isEmpty()) m_strStartFolder = QStringLiteral("내컴퓨터");

  const std::pair<unsigned, int> modes[] = {{ID_VIEW_LARGEICONS, VIEW_MODE_LARGE_ICONS},
                                            {ID_VIEW_SMALLICONS, VIEW_MODE_SMALL_ICONS},
                                            {ID_VIEW_LIST, VIEW_MODE_LIST},
                                            {ID_VIEW_DETAILS, VIEW_MODE_DETAILS},
                                            {ID_VIEW_THUMBNAILS, VIEW_MODE_THUMBNAILS}};
  for (const auto& [id, mode] : modes) {
    // Copied to a plain int for the lambdas, since a structured binding cannot be captured before
    // C++20.
    const int m = mode;
    MapCommand(id, [this, m] { SetViewMode(m); });
    // Each mode item is checked only while it is the process-wide mode, so the five items behave
    // as one radio group.
    MapUpdate(id, [m](CCmdUI* ui) { ui->SetCheck(GetListViewMode() == m ? 1 : 0); });
  }
  MapCommand(ID_VIEW_CYCLE, [this] { OnViewCycle(); });
  MapCommand(ID_REFRESH, [this] { OnRefresh(); });
  MapCommand(ID_VIEW_DETAIL, [this] { OnViewFile(); });
  // Enabled when the first selected row's upper-cased extension is DWG, DXF, 3DS or a known image
  // type. Folders are not excluded here, but OnViewFile returns on them.
  MapUpdate(ID_VIEW_DETAIL, [this](CCmdUI* ui) {
    const QList<int> rows = SelectedRows();
    bool on = false;
    if (!rows.isEmpty()) {
      const QString ext = GetFileExt(RowName(rows.first())).toUpper();
      on = ext == QLatin1String("DWG") || ext == QLatin1String("DXF") || ext == QLatin1String("3DS") ||
           GetImageTypeFromExt(ext) != IMAGE_TYPE_UNKNOWN;
    }
    ui->Enable(on);
  });
  MapCommand(ID_OPEN_AUTOCAD, [this] { OnOpenInAutocad(); });
  // Tests the end of the upper-cased name, so DWF enables this command but not ID_VIEW_DETAIL,
  // which accepts 3DS instead.
  MapUpdate(ID_OPEN_AUTOCAD, [this](CCmdUI* ui) {
    const QList<int> rows = SelectedRows();
    const QString upper = rows.isEmpty() ? QString() : RowName(rows.first()).toUpper();
    ui->Enable(upper.endsWith(QLatin1String(".DWG")) || upper.endsWith(QLatin1String(".DXF")) ||
               upper.endsWith(QLatin1String(".DWF")));
  });
  // However the selection changes (mouse, keyboard, a click on empty space, a command), the
  // status bar counts it; when it empties, nothing is current any more.
  connect(Selection(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  MapCommand(ID_EDIT_COMMENT, [this] { OnFileComment(); });
  MapUpdate(ID_EDIT_COMMENT, [this](CCmdUI* ui) { ui->Enable(!SelectedRows().isEmpty()); });
}

// The mode is written back to the profile that the constructor reads it from.
CTessaryView::~CTessaryView() { CProfile::WriteInt(kSection, QStringLiteral("VIEWTYPE"), GetListViewMode()); }

// SelectStartFolder must come before SetViewMode, because SetViewMode ends with the host's
// RefreshList, which lists the folder just selected.
void CTessaryView::OnInitialUpdate() {
  CShellListView::OnInitialUpdate();
  if (!m_pHost) m_pHost = FindFileListHost(this);
  // The last run's folder is selected quietly: the mode's own refresh below is the first listing.
  if (m_pHost) m_pHost->SelectStartFolder(m_strStartFolder);
  SetViewMode(GetListViewMode());
}

QString CTessaryView::RowName(int row) const { return Model()->Text(row, 0); }

// Without a host the folder part is empty.
QString CTessaryView::FullPath(int row) const {
  return JoinFolderPath(m_pHost ? m_pHost->CurrentFolder() : QString(), RowName(row));
}

// Returns -1 both when no row is current and when the document is not a CTessaryDoc.
int CTessaryView::CurrentIndex() const {
  auto* doc = dynamic_cast<CTessaryDoc*>(GetDocument());
  return doc ? doc->m_nCurIndex : -1;
}

void CTessaryView::SetCurrentIndex(int index) {
  if (auto* doc = dynamic_cast<CTessaryDoc*>(GetDocument())) doc->m_nCurIndex = index;
}

// The first call, with a CCmdUI, runs the update handler; the command runs only when that is
// handled and leaves it enabled. Returns false for a disabled or unknown command.
bool CTessaryView::SendCommand(unsigned id) {
  CCmdUI ui(id);
  if (!OnCmdMsg(id, &ui) || !ui.m_bEnabled) return false;
  return OnCmdMsg(id, nullptr);
}

// The current row is held as a persistent index and read back after the sort, so the document
// follows the row rather than its old position. When the base sort fails, the index and the
// document's names stay unchanged.
bool CTessaryView::SortByColumn(int column, bool ascending, int first, int last) {
  const int current = CurrentIndex();
  const QPersistentModelIndex kept = current >= 0 ? Model()->index(current, 0) : QModelIndex();
  if (!CShellListView::SortByColumn(column, ascending, first, last)) return false;
  // Changed only when a row was current; an index that became invalid leaves no current row.
  if (current >= 0) SetCurrentIndex(kept.isValid() ? kept.row() : -1);
  CopyNamesToDocument();
  return true;
}

void CTessaryView::SetViewMode(int mode) {
  SetListViewMode(mode);
  // Applies the value read back, which is the clamped one, and then relists through the host.
  ApplyViewMode(GetListViewMode());
  if (m_pHost) m_pHost->RefreshList();
}

void CTessaryView::OnViewCycle() {
  static constexpr unsigned kModeCommands[] = {ID_VIEW_LARGEICONS, ID_VIEW_SMALLICONS, ID_VIEW_LIST, ID_VIEW_DETAILS,
                                               ID_VIEW_THUMBNAILS};
  // Wraps from thumbnails (4) to large icons (0). Goes through SendCommand, so the change takes
  // the same path as the menu item.
  const int next = GetListViewMode() >= VIEW_MODE_THUMBNAILS ? 0 : GetListViewMode() + 1;
  SendCommand(kModeCommands[next]);
}

void CTessaryView::ListFolder() {
  const QString folder = m_pHost ? m_pHost->CurrentFolder() : QString();
  // Repaints are held back while rows are filled and sorted, so the list is drawn once at the end.
  setUpdatesEnabled(false);
  FillFromFolder(folder);
  FillDetails();
  // Sorted only now: a sort by size, type or date needs those columns filled.
  SortAgain();
  setUpdatesEnabled(true);
}

// Rebuilt in full after each sort, in model row order, including any parent row.
void CTessaryView::CopyNamesToDocument() {
  auto* doc = dynamic_cast<CTessaryDoc*>(GetDocument());
  if (!doc) return;
  doc->m_arrNames.clear();
  for (int row = 0; row < Model()->rowCount(); ++row) doc->m_arrNames.append(RowName(row));
}

void CTessaryView::FillDetails() {
  const int rows = Model()->rowCount();
  // Hidden columns are filled too while the list is sorted by one of them, so that the order the
  // user chose holds in every mode.
  if (GetListViewMode() == VIEW_MODE_DETAILS || m_nSortColumn > 0) {
    const QLocale locale;
    for (int row = 0; row < rows; ++row) {
      // The parent row has no file of its own to describe.
      if (RowName(row) == kParentRow) continue;
      const QFileInfo info(FullPath(row));
      // Entries that no longer exist keep empty details instead of being removed.
      if (!info.exists()) continue;
      // Folders get no size text; a file's byte count is formatted by FormatSizeText.
      const QString size = info.isDir() ? QString() : FormatSizeText(static_cast<std::uint64_t>(info.size()));
      Model()->SetDetails(row, {size, GetFileTypeName(info.filePath()),
                                locale.toString(info.lastModified().date(), QLocale::ShortFormat)});
    }
  }
  // Counts model rows, so a parent row is included in the total.
  if (m_pHost) m_pHost->SetStatusPane(2, ItemCountText(rows));
}

void CTessaryView::OnRefresh() {
  if (!m_pHost) return;
  // The media player is stopped before the host relists the folder.
  m_pHost->StopMediaPlayer();
  m_pHost->RefreshList();
}

void CTessaryView::OpenSelectedItem() {
  const QList<int> rows = SelectedRows();
  if (!rows.isEmpty()) OpenRow(rows.first());
}

// Checks in order: the parent row, then folders, then files the viewer knows, then the system
// opener. A warning box appears only when that last step is missing or fails.
void CTessaryView::OpenRow(int row) {
  if (row < 0 || row >= Model()->rowCount() || !m_pHost) return;
  const QString name = RowName(row);
  if (name == kParentRow) {
    m_pHost->GoToParentFolder();
    return;
  }
  // Folders are entered whatever their name looks like (a folder may be called plans.dwg).
  if (Model()->Row(row).isFolder) {
    m_pHost->SelectChildFolder(name);
    return;
  }
  const QString path = FullPath(row);
  // A kind the viewer opens, or none, in which case the name goes to the system opener.
  if (const auto kind = FileKindOfName(name)) {
    // The viewer's previous and next start from the file it opens.
    SetCurrentIndex(row);
    m_pHost->OpenInViewer(path, *kind);
    return;
  }
  if (!m_openExternal || !m_openExternal(QUrl::fromLocalFile(path)))
    AfxMessageBox(QStringLiteral("연결된 실행파일이 없습니다. !"), MB_ICONWARNING);
}

// Unlike OpenRow, a file the viewer does not know does nothing here, and folders are skipped.
void CTessaryView::OnViewFile() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty() || !m_pHost || Model()->Row(rows.first()).isFolder) return;
  if (const auto kind = FileKindOfName(RowName(rows.first()))) {
    SetCurrentIndex(rows.first());
    m_pHost->OpenInViewer(FullPath(rows.first()), *kind);
  }
}

// Opens the first selected path with the system's associated program; the result is ignored, so a
// failure shows no warning.
void CTessaryView::OnOpenInAutocad() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty() || !m_openExternal) return;
  m_openExternal(QUrl::fromLocalFile(FullPath(rows.first())));
}

void CTessaryView::ShowCommentOf(const QString& name) {
  if (!m_pHost) return;
  const CommentMap* comments = m_pHost->Comments();
  // contains is checked, so a name stored with an empty comment shows the prefix alone, while a
  // name not stored shows kNoComment.
  if (comments && comments->contains(name)) {
    m_pHost->SetCommentPane(QStringLiteral("파일 설명 : ") + comments->value(name));
  } else {
    m_pHost->SetCommentPane(kNoComment);
  }
}

void CTessaryView::UpdateSelectionCount() {
  if (m_pHost) m_pHost->SetStatusPane(1, SelectionCountText(static_cast<int>(SelectedRows().size())));
}

void CTessaryView::OnSelectionChanged() {
  // While m_bReselecting is set, changes are ignored, counts included. Only an emptied selection
  // clears the current row; a changed non-empty selection keeps it until a click or key release
  // picks another.
  if (m_bReselecting) return;
  if (Selection()->hasSelection()) {
    UpdateSelectionCount();
    return;
  }
  ClearCurrent();
  UpdateSelectionCount();
}

void CTessaryView::ShowPreview(const QString& path) {
  m_strShownPath = path;
  if (m_pHost) m_pHost->UpdatePreview(path);
}

// The document's index and the shown path are cleared even without a host; the panes are cleared
// only when there is one.
void CTessaryView::ClearCurrent() {
  SetCurrentIndex(-1);
  m_strShownPath.clear();
  if (!m_pHost) return;
  m_pHost->UpdatePreview(QString());
  m_pHost->SetPreviewCaption(QString());
  m_pHost->SetCommentPane(QString());
}

void CTessaryView::OnItemClicked(const QModelIndex& index) {
  if (!m_pHost) return;
  m_pHost->StopMediaPlayer();
  const int row = index.isValid() ? index.row() : -1;
  // The click selected the row, or left it selected when it was clicked again: it is the file
  // described. A click on empty space, or a Ctrl-click that deselected the row, describes none.
  // The icon and list modes select a row's first cell only: ask about that cell, not the whole row.
  if (row >= 0 && Selection()->isSelected(Model()->index(row, 0))) {
    // Reloads only when the row differs from the current one or the shown path no longer matches,
    // for example after a relist put another file at the same row.
    if (row != CurrentIndex() || m_strShownPath != FullPath(row)) ShowRow(row);
  } else {
    ClearCurrent();
  }
  UpdateSelectionCount();
}

void CTessaryView::ShowNoSelection() {
  ClearCurrent();
  UpdateSelectionCount();
}

// Uses m_pHost without a check; each caller in this file returns first when there is no host.
void CTessaryView::ShowRow(int row) {
  m_pHost->SetPreviewCaption(RowName(row));
  ShowPreview(FullPath(row));
  SetCurrentIndex(row);
  ShowCommentOf(RowName(row));
}

// Does nothing when the row is out of range or there is no host. Otherwise it selects the row,
// scrolls to it in the visible view, and reloads the preview only when the shown path differs.
void CTessaryView::SelectCurrentFile() {
  const int row = CurrentIndex();
  if (row < 0 || row >= Model()->rowCount() || !m_pHost) return;
  // The viewer may have stepped to other files: the list comes back on the last one shown.
  SelectRow(row);
  if (QAbstractItemView* view = ItemView()) view->scrollTo(Model()->index(row, 0));
  if (m_strShownPath != FullPath(row)) ShowRow(row);
  UpdateSelectionCount();
}

void CTessaryView::OnItemDoubleClicked(const QModelIndex& index) {
  if (index.isValid()) OpenRow(index.row());
}

bool CTessaryView::OnListKeyPress(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Ctrl+C and Ctrl+V are consumed even when their command is disabled. Any other Ctrl or Alt
  // combination goes on to the view.
  if (ctrl && event->key() == Qt::Key_C) return SendCommand(ID_COPY_FILES), true;
  if (ctrl && event->key() == Qt::Key_V) return SendCommand(ID_PASTE_FILES), true;
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (event->key()) {
    // Each listed plain key is consumed whatever SendCommand returns.
    case Qt::Key_Backspace: SendCommand(ID_UP_FOLDER); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: OpenSelectedItem(); return true;
    case Qt::Key_Delete: SendCommand(ID_DELETE_FILES); return true;
    case Qt::Key_F2: SendCommand(ID_RENAME_FILE); return true;
    case Qt::Key_F5: SendCommand(ID_REFRESH); return true;
    case Qt::Key_F7: SendCommand(ID_EDIT_COMMENT); return true;
    default: return false;
  }
}

// Keyboard moves change the selection without a click, so the first selected row becomes current
// when the key is released.
void CTessaryView::OnListKeyRelease(QKeyEvent*) {
  if (!m_pHost) return;
  const QList<int> rows = SelectedRows();
  // The caption names the file the picture shows.
  if (!rows.isEmpty() && rows.first() != CurrentIndex()) ShowRow(rows.first());
  UpdateSelectionCount();
}

void CTessaryView::OnListContextMenu(const QPoint& globalPos) {
  if (CKvWorkspace* workspace = CKvWorkspace::GetWorkspace())
    workspace->ShowPopupMenu(IDR_LIST_CONTEXT, globalPos, this);
}

// Edits the comment of the first selected row. Only a dialog result of 1 stores it, replacing any
// earlier entry. Without the host's map nothing is stored, but the pane still shows the text when
// a host exists.
void CTessaryView::OnFileComment() {
  const QList<int> rows = SelectedRows();
  const QString name = rows.isEmpty() ? QString() : RowName(rows.first());
  CommentMap* comments = m_pHost ? m_pHost->Comments() : nullptr;
  CCommentDlg dlg(this);
  dlg.m_strCaption = QStringLiteral("File Name : ") + name;
  dlg.m_strComment = comments ? comments->value(name) : QString();
  if (dlg.DoModal() != 1) return;
  if (comments) comments->insert(name, dlg.m_strComment);
  if (m_pHost) m_pHost->SetCommentPane(QStringLiteral("파일 설명 : ") + dlg.m_strComment);
}
