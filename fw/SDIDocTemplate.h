#pragma once

#include "fw/DocTemplate.h"

class QWidget;

// A single-document template that also says where its view goes: free (splitter id -1) or in
// the pane (row, column) of the static splitter with that id.
class CSDIDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(CSDIDocTemplate)
public:
  CSDIDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                  const CRuntimeClass* pViewClass, int nSplitterID = -1, int nRow = 0, int nCol = 0);

  int m_nSplitterID;
  int m_nRow;
  int m_nCol;
  QWidget* m_pView = nullptr;  // the view the frame made for this template
};
