// The file list's file commands: delete, new folder, rename, copy, cut, paste and up folder.
#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <sys/stat.h>
#include <cerrno>

#include "browser/TessaryDoc.h"
#include "browser/fileops/NewFolderDlg.h"
#include "browser/fileops/ShellFileOp.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListTexts.h"
#include "browser/list/TessaryView.h"
#include "browser/tree/DirectoryBar.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/Notifier.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"

namespace {

// The in-place editor of a row's name: Enter or leaving it ends the edit with its text, Escape
// ends it with no text. It reports once.
class CLabelEditor : public QLineEdit {
public:
  using Finish = std::function<void(const QString& text)>;
  CLabelEditor(QWidget* parent, Finish finish) : QLineEdit(parent), m_finish(std::move(finish)) {}
  void End(const QString& result) {
    if (!m_finish) return;
    Finish finish = std::move(m_finish);
    m_finish = nullptr;
    hide();
    deleteLater();
    finish(result);
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      End(QString());
      return;
    }
    // The line edit lets Enter go on to the list, which would open the row: it ends the edit only.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      End(text());
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    End(text());
  }

private:
  Finish m_finish;
};

// True while anything is at the path, a dangling link included.
bool PathIsThere(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

CTessaryView::CFileOpsCommands::CFileOpsCommands(CTessaryView* view) {
  auto rowSelected = [view](CCmdUI* ui) { ui->Enable(!view->FileOpRows().isEmpty()); };
  view->MapCommand(ID_DELETE_FILES, [view] { view->OnDeleteFiles(); });
  view->MapUpdate(ID_DELETE_FILES, rowSelected);
  view->MapCommand(ID_NEW_FOLDER, [view] { view->OnNewFolder(); });
  view->MapCommand(ID_RENAME_FILE, [view] { view->OnRenameFile(); });
  view->MapUpdate(ID_RENAME_FILE, rowSelected);
  view->MapCommand(ID_COPY_FILES, [view] { view->OnCopyFiles(); });
  view->MapUpdate(ID_COPY_FILES, rowSelected);
  view->MapCommand(ID_PASTE_FILES, [view] { view->OnPasteFiles(); });
  view->MapUpdate(ID_PASTE_FILES, [view](CCmdUI* ui) { ui->Enable(!view->m_clipNames.isEmpty()); });
  view->MapCommand(ID_CUT_FILES, [view] { view->OnCutFiles(); });
  view->MapUpdate(ID_CUT_FILES, rowSelected);
  view->MapCommand(ID_UP_FOLDER, [view] { view->OnUpFolder(); });
}

bool CTessaryView::InRealFolder() const {
  // The computer's list holds its file systems by path: no file command acts on those.
  const QString folder = m_pHost ? m_pHost->CurrentFolder() : QString();
  const QFileInfo info(folder);
  return folder.startsWith(QLatin1Char('/')) && info.isDir();
}

QList<int> CTessaryView::FileOpRows() const {
  // The ".." row names the parent folder: acting on it would act on everything in the parent.
  QList<int> rows;
  if (!InRealFolder()) return rows;
  for (int row : SelectedRows())
    if (RowName(row) != kParentRow) rows.append(row);
  return rows;
}

void CTessaryView::RereadFolderTree() {
  if (auto* bar = window()->findChild<CDirectoryBar*>()) bar->m_pTree->RefreshSelected();
}

void CTessaryView::OnDeleteFiles() {
  const QList<int> rows = FileOpRows();
  if (rows.isEmpty()) return;
  if (m_pHost) m_pHost->StopMediaPlayer();
  const QString question = QStringLiteral("%1개 파일을 삭제하겠습니까 ?").arg(rows.size());
  if (Notify(this, question, QStringLiteral("확인"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CShellFileOp op;
  op.SetOwnerWindow(this);
  op.SetFlags(kFileListOpFlags);
  for (int row : rows) op.AddPath(false, FullPath(row));
  if (m_pHost) m_pHost->SaveComments();
  const bool done = op.Delete() == 0;
  if (m_pHost) m_pHost->ReloadComments();
  // Only the rows whose entries are gone leave the list: a delete stopped half-way keeps the rest.
  const int current = CurrentIndex();
  int currentAfter = current;
  int firstRemoved = -1;
  bool folderGone = false;
  m_bReselecting = true;
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
    const int row = *it;
    if (PathIsThere(FullPath(row))) continue;
    folderGone = folderGone || Model()->Row(row).isFolder;
    Model()->RemoveRow(row);
    firstRemoved = row;
    if (row == current)
      currentAfter = -1;
    else if (row < current && currentAfter > 0)
      --currentAfter;
  }
  if (firstRemoved >= 0) {
    // The row that took the first deleted one's place is selected, as the keyboard would leave it.
    Selection()->clearSelection();
    const int count = Model()->rowCount();
    if (count > 0) SelectRow(std::min(firstRemoved, count - 1));
  }
  m_bReselecting = false;
  if (done || folderGone) RereadFolderTree();
  if (firstRemoved < 0) return;
  CopyNamesToDocument();
  SetCurrentIndex(currentAfter);
  // The preview never goes on showing a file that is gone, whichever row showed it.
  if ((current >= 0 && currentAfter < 0) || (!m_strShownPath.isEmpty() && !PathIsThere(m_strShownPath))) ClearCurrent();
  if (m_pHost) m_pHost->SetStatusPane(2, ItemCountText(Model()->rowCount()));
  UpdateSelectionCount();
}

void CTessaryView::OnNewFolder() {
  CNewFolderDlg dlg;
  if (dlg.DoModal() != IDOK) return;
  QString name = dlg.m_strName;
  if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) name.chop(1);
  const QString folder = m_pHost ? m_pHost->CurrentFolder() : QString();
  const QStringList parts = name.split(QLatin1Char('/'));
  const bool plainName =
      !name.isEmpty() && !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
  const QByteArray path = QFile::encodeName(JoinFolderPath(folder, name));
  if (InRealFolder() && plainName && ::mkdir(path.constData(), 0777) == 0) {
    RereadFolderTree();
    if (m_pHost) m_pHost->RefreshList();
    return;
  }
  Notify(this, QStringLiteral("디렉토리를 생성할 수 없습니다."), QStringLiteral("생성에러"), MB_OK | MB_ICONERROR);
}

void CTessaryView::OnRenameFile() {
  const QList<int> rows = FileOpRows();
  if (!rows.isEmpty()) OnBeginLabelEdit(rows.first());
}

bool CTessaryView::OnBeginLabelEdit(int row) {
  if (row < 0 || row >= Model()->rowCount() || m_pLabelEdit) return false;
  QAbstractItemView* view = ItemView();
  const QModelIndex index = Model()->index(row, 0);
  view->scrollTo(index);
  const QRect cell = view->visualRect(index);
  const QString oldName = RowName(row);
  QPointer<CTessaryView> self(this);
  auto* editor = new CLabelEditor(view->viewport(), [self, oldName](const QString& text) {
    if (!self) return;
    self->m_pLabelEdit = nullptr;
    // The row is found by its name again: the list may have been sorted meanwhile.
    self->OnEndLabelEdit(self->Model()->RowOfName(oldName), text);
  });
  editor->setText(oldName);
  const int height = editor->sizeHint().height();
  editor->setGeometry(cell.left(), std::max(cell.top(), cell.bottom() - height + 1), std::max(cell.width(), 80),
                      height);
  const int dot = oldName.lastIndexOf(QLatin1Char('.'));
  editor->setSelection(0, dot > 0 && !Model()->Row(row).isFolder ? dot : oldName.size());
  editor->show();
  editor->setFocus();
  m_pLabelEdit = editor;
  return true;
}

void CTessaryView::OnEndLabelEdit(int row, const QString& text) {
  if (text.isEmpty() || row < 0 || row >= Model()->rowCount() || RowName(row) == kParentRow || !InRealFolder()) return;
  const QString folder = m_pHost ? m_pHost->CurrentFolder() : QString();
  const QString oldPath = FullPath(row);
  const QString newPath = JoinFolderPath(folder, text);
  if (oldPath == newPath) return;
  // A name with "/" would move the entry elsewhere; "." and ".." name folders that exist.
  if (text.contains(QLatin1Char('/')) || text == QLatin1String(".") || text == kParentRow) {
    Notify(this, QStringLiteral("%1\n이름을 바꿀 수 없습니다.").arg(text), QStringLiteral("이름 바꾸기 오류"),
           MB_OK | MB_ICONERROR);
    return;
  }
  CShellFileOp op;
  op.SetOwnerWindow(this);
  op.SetFlags(kFileListOpFlags);
  op.AddPath(false, oldPath);
  op.AddPath(true, newPath);
  // A name another row holds may end in a replaced entry or a free name chosen: the list is then
  // read again to show what the folder holds.
  const bool nameTaken = Model()->RowOfName(text) >= 0;
  if (m_pHost) m_pHost->SaveComments();
  const int renamed = op.Rename();
  if (m_pHost) m_pHost->ReloadComments();
  if (renamed != 0) return;
  if (nameTaken || PathIsThere(oldPath) || !PathIsThere(newPath)) {
    if (m_pHost) m_pHost->RefreshList();
    return;
  }
  // Rows are followed by name: sorting again may move the renamed row and those between its places.
  const int current = CurrentIndex();
  QString currentName = current >= 0 ? RowName(current) : QString();
  if (current == row) currentName = text;
  QStringList selectedNames;
  for (int selected : SelectedRows()) selectedNames.append(selected == row ? text : RowName(selected));
  Model()->SetName(row, text);
  Model()->SetIcon(row, Icons().IconFor(text, Model()->Row(row).isFolder));
  if (m_nSortColumn != -1) SortByColumn(m_nSortColumn, m_bSortAscending[static_cast<size_t>(m_nSortColumn)]);
  const int moved = Model()->RowOfName(text);
  const bool wasCurrent = current == row;
  m_bReselecting = true;
  Selection()->clearSelection();
  for (const QString& name : selectedNames) SelectRow(Model()->RowOfName(name), false);
  m_bReselecting = false;
  if (current >= 0) SetCurrentIndex(Model()->RowOfName(currentName));
  CopyNamesToDocument();
  FillDetails();
  if (wasCurrent && m_pHost) {
    m_pHost->SetPreviewCaption(text);
    ShowPreview(FullPath(moved));
    ShowCommentOf(text);
  }
}

void CTessaryView::OnCopyFiles() {
  const QList<int> rows = FileOpRows();
  if (rows.isEmpty()) return;
  m_clipNames.clear();
  m_strClipFolder = m_pHost ? m_pHost->CurrentFolder() : QString();
  for (int row : rows) m_clipNames.append(RowName(row));
  m_bCutMode = false;
}

void CTessaryView::OnCutFiles() {
  OnCopyFiles();
  if (!m_clipNames.isEmpty()) m_bCutMode = true;
}

void CTessaryView::OnPasteFiles() {
  const QString folder = m_pHost ? m_pHost->CurrentFolder() : QString();
  CShellFileOp op;
  op.SetOwnerWindow(this);
  op.SetFlags(kFileListOpFlags);
  for (const QString& name : m_clipNames) {
    op.AddPath(false, JoinFolderPath(m_strClipFolder, name));
    op.AddPath(true, JoinFolderPath(folder, name));
  }
  if (m_pHost) m_pHost->SaveComments();
  const int result = m_bCutMode ? op.Move() : op.Copy();
  if (m_pHost) m_pHost->ReloadComments();
  if (result == 0 && m_pHost) m_pHost->RefreshList();
  // Every copy or cut is pasted once.
  m_clipNames.clear();
}

void CTessaryView::OnUpFolder() {
  if (!m_pHost) return;
  m_pHost->StopMediaPlayer();
  m_pHost->GoToParentFolder();
}
