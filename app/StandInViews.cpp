/*
 * A view filled edge to edge by a list widget; each initial update lists the process's current
 * working folder, not a folder chosen in the program.
 */
#include "app/StandInViews.h"

#include <QDir>
#include <QListWidget>
#include <QVBoxLayout>

#include "browser/TessaryDoc.h"

IMPLEMENT_DYNCREATE(CFileListStandInView, CView)

CFileListStandInView::CFileListStandInView() : m_pList(new QListWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pList);
}

void CFileListStandInView::OnInitialUpdate() {
  // A plain listing of the current folder, folders first.
  m_pList->clear();
  const QDir dir = QDir::current();
  const QStringList names =
      dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
  m_pList->addItems(names);
  // The document gets the same names the list shows; a document of another type gets none.
  if (auto* doc = dynamic_cast<CTessaryDoc*>(GetDocument())) doc->m_arrNames = names;
}
