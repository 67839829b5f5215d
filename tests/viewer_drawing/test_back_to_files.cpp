#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "fw/FrameWnd.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/CommandActions.h"
#include "uikit/CommandEvent.h"
#include "uikit/KvWorkspace.h"
#include "uikit/MenuBuilder.h"
#include "viewer/ViewerHost.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/image/ImagePreView.h"

namespace {

// A window around a viewer that is not the program's frame: it maps no commands of its own, so
// only the viewer's own route can reach BackToFiles.
class RecordingHost : public CFrameWnd, public IViewerHost {
public:
  QString CurrentFolder() const override { return QString(); }
  CCommandLineBar* CommandLineBar() const override { return nullptr; }
  void BackToFiles() override { ++m_nBacks; }
  int m_nBacks = 0;
};

class MenuWorkspace : public CKvWorkspace {};

struct Viewer {
  const char* name;
  unsigned contextMenu;
  std::function<CView*(QWidget* parent)> make;
};

const Viewer kViewers[] = {
    {"drawing", IDR_DWG_ZOOM_MENU, [](QWidget* parent) -> CView* { return new CADwgViewerView(parent); }},
    {"image", IDR_IMAGE_ZOOM_MENU, [](QWidget* parent) -> CView* { return new CImagePreView(parent); }},
};

class BackToFiles : public ::testing::Test {
protected:
  void SetUp() override {
    m_workspace.GetContextMenuManager()->AddMenu(QStringLiteral("Zoom Context Dwg menu"), IDR_DWG_ZOOM_MENU);
    m_workspace.GetContextMenuManager()->AddMenu(QStringLiteral("Zoom Context Image menu"), IDR_IMAGE_ZOOM_MENU);
  }
  void TearDown() override { SetPopupRunner(PopupRunner()); }

  // Picks "back to the file window" from the view's context menu, as the user does.
  static void ChooseBackFromContextMenu(CView* view) {
    SetPopupRunner([](QMenu* menu, const QPoint&) -> QAction* {
      for (QAction* action : menu->actions())
        if (CCommandActions::CommandOf(action) == ID_BACK_TO_FILES) return action;
      return nullptr;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &event);
  }

  MenuWorkspace m_workspace;
};

TEST_F(BackToFiles, EachViewerGoesBackThroughItsHost) {
  for (const Viewer& viewer : kViewers) {
    SCOPED_TRACE(viewer.name);
    RecordingHost host;
    std::unique_ptr<CView> view(viewer.make(host.ClientArea()));
    view->resize(100, 80);
    EXPECT_TRUE(QueryCommandState(view.get(), ID_BACK_TO_FILES).m_bEnabled);

    ChooseBackFromContextMenu(view.get());
    EXPECT_EQ(host.m_nBacks, 1) << "context menu";
    // The tool bar and the menu send the command to the window, which asks its active view first.
    host.SetActiveView(view.get(), false);
    EXPECT_TRUE(SendCommand(&host, ID_BACK_TO_FILES));
    EXPECT_EQ(host.m_nBacks, 2) << "window's command";
  }
}

TEST_F(BackToFiles, AViewerOutsideAHostOffersNoWayBack) {
  for (const Viewer& viewer : kViewers) {
    SCOPED_TRACE(viewer.name);
    std::unique_ptr<CView> view(viewer.make(nullptr));
    EXPECT_FALSE(QueryCommandState(view.get(), ID_BACK_TO_FILES).m_bEnabled);
    SendCommand(view.get(), ID_BACK_TO_FILES);  // nothing to go back to, and no crash
  }
}

}  // namespace
