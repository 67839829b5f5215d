#pragma once

#include "fw/View.h"

class QListWidget;

// Views that hold the frame's three places until the file list, the image view and the drawing
// view take them (see ViewClasses.cpp).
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

class CImageStandInView : public CView {
  Q_OBJECT
  DECLARE_DYNCREATE(CImageStandInView)
public:
  void OnDraw(QPainter* painter) override;
};

