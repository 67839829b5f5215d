/*
 * A fixed grid of panes set up once by CreateStatic, after which CreateView fills one pane at a
 * time with a view created from its run-time class.
 */
#include "fw/StaticSplitter.h"

#include <QGridLayout>

#include "fw/DocTemplate.h"
#include "fw/Document.h"
#include "fw/View.h"
#include "res/ResourceIds.h"

CStaticSplitter::CStaticSplitter(QWidget* parent) : QWidget(parent) {}

bool CStaticSplitter::CreateStatic(QWidget* parent, int rows, int cols, unsigned id) {
  if (rows <= 0 || cols <= 0) return false;
  if (parent) setParent(parent);
  m_nRows = rows;
  m_nCols = cols;
  m_pGrid = new QGridLayout(this);
  m_pGrid->setContentsMargins(0, 0, 0, 0);
  m_pGrid->setSpacing(4);
  SetDlgCtrlID(id);
  return true;
}

CView* CStaticSplitter::CreateView(int row, int col, CCreateContext* pContext, QSize initialSize) {
  // Fails before CreateStatic and for cells outside the grid; an object of the context's class
  // that is not a view is deleted.
  if (!m_pGrid || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  view->resize(initialSize);
  m_pGrid->addWidget(view, row, col);
  view->SetDlgCtrlID(IdFromRowCol(row, col));
  // The view joins the context's current document when one is given.
  if (pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(view);
  return view;
}

QWidget* CStaticSplitter::GetPane(int row, int col) const {
  if (!m_pGrid) return nullptr;
  QLayoutItem* item = m_pGrid->itemAtPosition(row, col);
  return item ? item->widget() : nullptr;
}

// Sixteen ids per row: row 1, column 2 gives AFX_IDW_PANE_FIRST + 18.
unsigned CStaticSplitter::IdFromRowCol(int row, int col) {
  return AFX_IDW_PANE_FIRST + static_cast<unsigned>(row) * 16 + static_cast<unsigned>(col);
}
