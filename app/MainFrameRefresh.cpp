// The main frame's refresh of the file list and its per-folder comments.
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include "app/MainFrame.h"
#include "app/MainFrameFilters.h"
#include "app/MainFramePreview.h"
#include "browser/comments/CommentFile.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListRefresh.h"
#include "browser/list/TessaryView.h"
#include "browser/tree/DirectoryBar.h"
#include "browser/tree/ShellTreeCtrl.h"

namespace {

// The frame as the file list sees it, and the state of the comment map: which folder it was
// loaded from and what it held then, so that only changed comments are written.
class CFrameListHost : public QObject, public IFileListHost {
public:
  explicit CFrameListHost(CMainFrame* frame) : QObject(frame), m_pFrame(frame) {
    setObjectName(QStringLiteral("FileListHost"));
  }

  QString CurrentFolder() const override { return m_pFrame->CurrentFolder(); }
  void RefreshList() override { m_pFrame->SendRefreshList(); }
  void OpenInViewer(const QString& path, FileKind kind) override {
    if (kind == FILE_KIND_3DS) return;  // no viewer for 3-D models: the list stays
    if (const ViewerOpener& open = GetViewerOpener()) open(path, kind);
  }
  void GoToParentFolder() override { m_pFrame->GoToParentFolder(); }
  void SelectChildFolder(const QString& name) override { m_pFrame->SelectChildFolder(name); }
  void SelectStartFolder(const QString& folder) override { m_pFrame->SelectFolderQuietly(folder); }
  void SetStatusPane(int pane, const QString& text) override { m_pFrame->SetStatusPane(pane, text); }
  void SetCommentPane(const QString& text) override { m_pFrame->SetCommentPane(text); }
  void SetPreviewCaption(const QString& text) override { SetFramePreviewCaption(*m_pFrame, text); }
  void UpdatePreview(const QString& path) override { UpdateFramePreview(*m_pFrame, path); }
  void StopMediaPlayer() override { StopFramePreviewPlayer(*m_pFrame); }
  CommentMap* Comments() override { return &m_pFrame->m_mapComments; }
  void SaveComments() override { m_pFrame->SaveComments(); }
  void ReloadComments() override {
    m_pFrame->SaveComments();
    m_pFrame->LoadComments();
  }

  QString m_strCommentFolder;
  CommentMap m_loaded;

private:
  CMainFrame* m_pFrame;
};

CFrameListHost* FindHost(CMainFrame* frame) {
  return frame->findChild<CFrameListHost*>(QStringLiteral("FileListHost"), Qt::FindDirectChildrenOnly);
}

CFrameListHost* HostOf(CMainFrame* frame) {
  CFrameListHost* host = FindHost(frame);
  return host ? host : new CFrameListHost(frame);
}

// Comments belong to real folders only (not to the tree's named places such as the computer).
bool IsCommentFolder(const QString& folder) {
  const QFileInfo info(folder);
  return !folder.isEmpty() && info.isAbsolute() && info.isDir();
}

bool PatternEnabled(const CMainFrame& frame, const QString& pattern) {
  int count = 0;
  const FileTypeEntry* files = FrameFileTypes(&count);
  for (int i = 0; i < count; ++i) {
    if (pattern == QLatin1String(files[i].pattern)) return frame.IsFileTypeEnabled(files[i].queryIndex) != 0;
  }
  const FileTypeEntry* media = FrameMediaTypes(&count);
  for (int i = 0; i < count; ++i) {
    if (pattern == QLatin1String(media[i].pattern)) return frame.IsMediaTypeEnabled(media[i].queryIndex) != 0;
  }
  return false;
}

}  // namespace

void CMainFrame::SaveComments() {
  CFrameListHost* host = FindHost(this);  // none: nothing was ever loaded
  if (!host || !IsCommentFolder(host->m_strCommentFolder) || m_mapComments == host->m_loaded) return;
  // Only this window's changes go into the file as it is now: another instance's stay. A failed
  // write keeps the old file; the changes stay in memory for the next try.
  CommentMap merged;
  if (!SaveCommentChanges(host->m_strCommentFolder, host->m_loaded, m_mapComments, &merged)) return;
  // The map goes on holding its folder's comments (an exit or a refresh follows).
  m_mapComments = merged;
  host->m_loaded = std::move(merged);
}

void CMainFrame::LoadComments() {
  CFrameListHost* host = HostOf(this);
  const QString folder = host->CurrentFolder();
  if (folder.isEmpty()) return;
  host->m_strCommentFolder = folder;
  CommentFileFacts facts;
  // A comment file that cannot be read is never written over.
  if (!IsCommentFolder(folder) || !LoadCommentFile(folder, m_mapComments, &facts)) {
    m_mapComments.clear();
    host->m_strCommentFolder.clear();
  }
  host->m_loaded = m_mapComments;
  // Said once, when the folder is read: the file keeps the whole text unless the comment is edited.
  if (facts.cut > 0)
    host->SetCommentPane(QStringLiteral("FileInfo.cfg: 주석 %1개가 너무 길어 앞의 %2자만 보여 줍니다.")
                             .arg(facts.cut)
                             .arg(kMaxCommentLength));
}

void CMainFrame::CreateListHost() { HostOf(this); }

namespace {

QString NearestExistingFolder(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).absolutePath();
    if (up == path) return QString();
    path = up;
  }
  return path;
}

QString GoneFolderNote(const QString& gone) {
  return QStringLiteral("\"%1\" 폴더가 없어 상위 폴더로 이동했습니다.").arg(QFileInfo(gone).fileName());
}

}  // namespace

void CMainFrame::OnRefreshList() {
  // The folder shown was removed outside the program: the list goes up to the nearest folder
  // that is still there, without a refresh of its own (this one lists it).
  const QString shown = CurrentFolder();
  QString movedFrom;
  if (m_pDirBar && shown.startsWith(QLatin1Char('/')) && !QFileInfo(shown).isDir()) {
    const QString parent = NearestExistingFolder(shown);
    if (!parent.isEmpty()) {
      m_pDirBar->m_bSelecting = true;
      m_pDirBar->m_pTree->SelectPath(parent);
      m_pDirBar->m_bSelecting = false;
      movedFrom = shown;
    }
  }
  CFrameListHost* host = HostOf(this);
  StopFramePreviewPlayer(*this);
  host->SetCommentPane(QString());
  SaveComments();
  LoadComments();
  const QString folder = CurrentFolder();
  // A refresh (F5, entering a folder) reads the folder's subfolders again: folders made or
  // removed outside the program show in the tree and can be entered.
  if (m_pDirBar) m_pDirBar->m_pTree->SyncChildren(m_pDirBar->m_pTree->currentItem());
  // The combo follows the tree whichever view is shown.
  UpdatePathCombo(folder);
  auto* view = dynamic_cast<CTessaryView*>(GetActiveView());
  if (!view) return;
  if (!view->Host()) view->SetHost(host);
  ClearFramePreview(*this);
  const QSize cell(s_nThumbnailWidth.load(), s_nThumbnailHeight.load());
  if (cell.width() > 0 && cell.height() > 0) SetThumbnailCellSize(cell);
  host->SetStatusPane(0, QString());
  const QStringList patterns =
      ListPatterns(IsFileTypeEnabled(8) != 0, [this](const QString& p) { return PatternEnabled(*this, p); });
  RefreshFileList(*view, folder, patterns, view->ThumbnailWorkers());
  if (!movedFrom.isEmpty()) host->SetStatusPane(0, GoneFolderNote(movedFrom));
}
