#pragma once

#include <vector>

#include "fw/Document.h"
#include "fw/SDIFrameWnd.h"
#include "fw/SDIWinApp.h"
#include "fw/View.h"

// A small program on the framework: one document class, a frame that counts its resource
// loads, and three view classes that record the commands they get.
class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)
public:
  TestDoc();
  bool OnNewDocument() override;
  std::vector<unsigned> m_commands;
};

class TestFrame : public CSDIFrameWnd {
  Q_OBJECT
  DECLARE_DYNCREATE(TestFrame)
public:
  TestFrame();
  void LoadTemplateResources(CSDIDocTemplate* pTemplate) override;
  int m_nResourceLoads = 0;
  std::vector<unsigned> m_commands;
};

class TestViewBase : public CView {
  Q_OBJECT
  DECLARE_DYNAMIC(TestViewBase)
public:
  TestViewBase();
  void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
  std::vector<unsigned> m_commands;
  int m_nActivations = 0;
  int m_nInitialUpdates = 0;
  void OnInitialUpdate() override { ++m_nInitialUpdates; }
};

class ListView : public TestViewBase {
  Q_OBJECT
  DECLARE_DYNCREATE(ListView)
};

class ImageView : public TestViewBase {
  Q_OBJECT
  DECLARE_DYNCREATE(ImageView)
};

class DrawingView : public TestViewBase {
  Q_OBJECT
  DECLARE_DYNCREATE(DrawingView)
};

// A view class that no template uses.
class OrphanView : public TestViewBase {
  Q_OBJECT
  DECLARE_DYNCREATE(OrphanView)
};

class TestApp : public CSDIWinApp {
public:
  // Registers the templates 128 (list), 129 (image), 129 (drawing) and opens the file window.
  TestApp();
  ~TestApp() override;
  TestFrame* Frame() const;
  TestViewBase* View(const CRuntimeClass* cls) const;
  std::vector<unsigned> m_commands;
};
