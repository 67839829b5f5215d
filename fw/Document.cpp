/*
 * Holds a document's title, path, modified flag and views, and keeps the two-way link between
 * views and document. AddView and RemoveView set the view's back pointer, and the destructor
 * clears it in each remaining view. A title change reaches the window text through each distinct
 * frame of the views.
 */
#include "fw/Document.h"

#include <QFileInfo>
#include <algorithm>

#include "fw/FrameWnd.h"
#include "fw/Notifier.h"
#include "fw/View.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

CDocument::~CDocument() {
  for (CView* view : m_views) view->m_pDocument = nullptr;
}

QString CDocument::OpenFailureText(const QString& pathName) {
  // A path that does not exist gets the first text. One that exists but could not be opened gets
  // the second, and this includes a directory, since exists is true for it.
  const QString reason = QFileInfo::exists(pathName) ? QString::fromUtf8("현재 파일을 읽을 수 없습니다.")
                                                     : QString::fromUtf8("파일을 찾을 수 없습니다.");
  return pathName + QLatin1Char('\n') + reason;
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.clear();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const QString& pathName) {
  const QFileInfo info(pathName);
  if (!info.isFile() || !info.isReadable()) {
    AfxMessageBox(OpenFailureText(pathName), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Contents are dropped only after the file check passes, so a failed open leaves the document as
  // it was.
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

void CDocument::SetTitle(const QString& title) {
  m_strTitle = title;
  UpdateFrameCounts();
}

void CDocument::SetPathName(const QString& path, bool addToTitle) {
  m_strPathName = path;
  if (addToTitle) SetTitle(QFileInfo(path).fileName());
}

void CDocument::AddView(CView* view) {
  // Null and duplicate views are ignored, so each view is listed once and UpdateAllViews calls it
  // once.
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
  if (view && view->m_pDocument == this) view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject) {
  for (CView* view : m_views)
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_views) {
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(true);
}
