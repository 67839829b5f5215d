/*
 * Implements the SDI template, which only stores where its view goes, and the application's
 * template lookups. These search the registered templates in order, by view pointer or by view
 * class, or take the first one.
 */
#include "fw/SDIDocTemplate.h"
#include "fw/SDIWinApp.h"
#include "fw/View.h"

IMPLEMENT_DYNAMIC(CSDIDocTemplate, CSingleDocTemplate)
IMPLEMENT_DYNAMIC(CSDIWinApp, CWinApp)

CSDIDocTemplate::CSDIDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                 const CRuntimeClass* pViewClass, int nSplitterID, int nRow, int nCol)
    : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_nSplitterID(nSplitterID),
      m_nRow(nRow),
      m_nCol(nCol) {}

CSDIWinApp::CSDIWinApp() : CWinApp(QString()) {}

CSDIDocTemplate* CSDIWinApp::FindTemplateByView(const QWidget* view) const {
  if (!view) return nullptr;
  for (CDocTemplate* t : DocTemplates()) {
    auto* sdi = dynamic_cast<CSDIDocTemplate*>(t);
    if (sdi && sdi->m_pView == view) return sdi;
  }
  return nullptr;
}

CSDIDocTemplate* CSDIWinApp::FindTemplateByViewClass(const CRuntimeClass* viewClass) const {
  for (CDocTemplate* t : DocTemplates()) {
    auto* sdi = dynamic_cast<CSDIDocTemplate*>(t);
    if (!sdi || !sdi->m_pView) continue;
    // Cross-casts the view widget to CObject so IsKindOf can compare run-time classes; templates
    // whose view is not yet made are skipped above.
    const auto* view = dynamic_cast<const CObject*>(static_cast<const QObject*>(sdi->m_pView));
    if (view && view->IsKindOf(viewClass)) return sdi;
  }
  return nullptr;
}

CSDIDocTemplate* CSDIWinApp::GetFirstTemplate() const {
  // Null when the first registered template is not an SDI template; later ones are not searched.
  return DocTemplates().empty() ? nullptr : dynamic_cast<CSDIDocTemplate*>(DocTemplates().front());
}
