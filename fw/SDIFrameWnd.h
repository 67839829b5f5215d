#pragma once

#include <QSize>
#include <map>

#include "fw/FrameWnd.h"

class CSDIDocTemplate;
class CStaticSplitter;

// A frame that creates the views of every template when it is created and shows one at a time.
class CSDIFrameWnd : public CFrameWnd {
  Q_OBJECT
  DECLARE_DYNCREATE(CSDIFrameWnd)
public:
  struct SplitterInfo {
    int rows = 0;
    int cols = 0;
    CStaticSplitter* wnd = nullptr;
  };

  explicit CSDIFrameWnd(QWidget* parent = nullptr);
  ~CSDIFrameWnd() override;

  // Makes the view of the first template whose view is of that class the visible, active one.
  // Nothing happens for the active view's own template or a class no template has.
  void SwitchView(const CRuntimeClass* viewClass);
  // Menu, accelerators, help id and title part of a template.
  virtual void LoadTemplateResources(CSDIDocTemplate* pTemplate);

  // Initial pane size of a splitter's panes for a client area.
  static QSize InitialPaneSize(QSize client, int rows, int cols);

  std::map<unsigned, SplitterInfo> m_mapSplitterInfo;

protected:
  bool OnCreateClient(CCreateContext* pContext) override;
};
