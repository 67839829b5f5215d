#pragma once

#include <QString>

#include "fw/CmdTarget.h"

class CDocument;
class CFrameWnd;
class CView;
class CDocTemplate;

// What a frame needs while it creates its views.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// A document template: resource number, document, frame and view classes, and the document
// strings (the string table entry of the resource number, fields separated by line feeds).
class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
public:
  enum DocStringIndex { windowTitle = 0, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  CDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
               const CRuntimeClass* pViewClass);
  ~CDocTemplate() override;

  // False (and an empty text) when the field is absent.
  bool GetDocString(QString& out, DocStringIndex index) const;
  unsigned GetResourceId() const { return m_nIDResource; }
  const CRuntimeClass* GetViewClass() const { return m_pViewClass; }
  const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }

  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool bMakeVisible = true);
  virtual void SetDefaultTitle(CDocument* doc);
  // Null path: a new document.
  virtual CDocument* OpenDocumentFile(const QString& pathName, bool bMakeVisible = true) = 0;

protected:
  unsigned m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  QString m_strDocStrings;
};

// One document and one frame at a time.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  CDocument* OpenDocumentFile(const QString& pathName, bool bMakeVisible = true) override;
  CDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

protected:
  CDocument* m_pOnlyDoc = nullptr;
};
