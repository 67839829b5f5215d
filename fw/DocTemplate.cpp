/*
 * Makes the document, frame and view that a template names from their runtime classes and links
 * them through a create context. CreateNewDocument ties the document to the template, and
 * CreateNewFrame has the frame load its resources and create views for that document.
 * CSingleDocTemplate keeps at most one document and reuses it for later new and open calls. Its
 * first frame becomes the application's main window when none is set.
 */
#include "fw/DocTemplate.h"

#include <QStringList>

#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/Notifier.h"
#include "fw/View.h"
#include "fw/WinApp.h"
#include "res/StringTable.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass),
      m_strDocStrings(LoadStringRes(nIDResource)) {}

CDocTemplate::~CDocTemplate() = default;

bool CDocTemplate::GetDocString(QString& out, DocStringIndex index) const {
  const QStringList fields = m_strDocStrings.split(QLatin1Char('\n'));
  out.clear();
  // A field past the last line feed is absent. With the text "App\nDoc", docName (1) gives "Doc"
  // and filterName (3) gives false. An empty resource counts as having no fields, though split
  // would return one empty field.
  if (m_strDocStrings.isEmpty() || index >= fields.size()) return false;
  out = fields.at(index);
  return true;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  if (doc) doc->m_pDocTemplate = this;
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*) {
  if (!m_pFrameClass) return nullptr;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!frame->LoadFrame(m_nIDResource, &context)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool bMakeVisible) {
  frame->InitialUpdateFrame(doc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  QString title;
  if (!GetDocString(title, docName) || title.isEmpty()) title = QStringLiteral("Untitled");
  doc->SetTitle(title);
}

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

CDocument* CSingleDocTemplate::OpenDocumentFile(const QString& pathName, bool bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  bool created = false;
  CFrameWnd* frame = nullptr;
  if (!doc) {
    doc = CreateNewDocument();
    if (!doc) {
      AfxMessageBox(QString::fromUtf8("문서를 만들 수 없습니다."));
      return nullptr;
    }
    created = true;
    frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
      delete doc;
      return nullptr;
    }
    m_pOnlyDoc = doc;
    // Only a frame made when no main window exists becomes the main window, so a later frame
    // leaves the existing main window in place.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  } else if (!doc->Views().empty()) {
    // A reused document keeps the frame of its first view. With no views, frame stays null and no
    // initial update runs.
    frame = doc->Views().front()->GetParentFrame();
  }
  bool ok = false;
  if (pathName.isEmpty()) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(pathName);
  }
  if (!ok) {
    // What this call made goes at once: no half-made window stays behind as the main window.
    if (created) {
      m_pOnlyDoc = nullptr;
      delete frame;
      delete doc;
    }
    return nullptr;
  }
  if (!pathName.isEmpty()) doc->SetPathName(pathName);
  if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
