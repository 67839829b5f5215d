#pragma once

#include "fw/View.h"

class QListWidget;

// A plain folder listing that can hold the file list's place (see ViewClasses.cpp).
class CFileListStandInView : public CView {
  Q_OBJECT
  DECLARE_DYNCREATE(CFileListStandInView)
public:
  CFileListStandInView();
  void OnInitialUpdate() override;
  QListWidget* List() const { return m_pList; }

private:
  QListWidget* m_pList;
};

