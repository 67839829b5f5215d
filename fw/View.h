#pragma once

#include <QWidget>

#include "fw/CmdTarget.h"
#include "fw/PrintInfo.h"

class CDocument;
class CFrameWnd;
class QPainter;
class QPrinter;

// A view: a child window of a frame that shows its document. Commands that reach it (menus,
// tool bars, accelerators through the frame, context menus directly) run its command map, then
// its document's, then the frame's and the application's.
class CView : public QWidget, public CCmdTarget {
  Q_OBJECT
  DECLARE_DYNAMIC(CView)
public:
  explicit CView(QWidget* parent = nullptr);
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const;

  unsigned GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(unsigned id) { m_nID = id; }

  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);
  virtual void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnDraw(QPainter* painter);

  bool OnCmdMsg(unsigned id, CCmdUI* pCmdUI) override;

  // The print loop's hooks, called in this order for one run.
  virtual bool OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(QPainter* painter, CPrintInfo* pInfo);
  virtual void OnPrepareDC(QPainter* painter, CPrintInfo* pInfo);
  virtual void OnPrint(QPainter* painter, CPrintInfo* pInfo);
  virtual void OnEndPrinting(QPainter* painter, CPrintInfo* pInfo);
  // Asks for the printer unless printing directly or previewing; false when cancelled.
  bool DoPreparePrinting(CPrintInfo* pInfo);

  // Handlers that derived views map to ID_FILE_PRINT, ID_FILE_PRINT_DIRECT and ID_FILE_PRINT_PREVIEW.
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();

  CDocument* m_pDocument = nullptr;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  unsigned m_nID = 0;
};
