#include <QAction>
#include <QMenu>

#include "res/CommandIds.h"
#include "tests/fw/FwTestApp.h"
#include "uikit/CommandEvent.h"

#include <gtest/gtest.h>

TEST(CommandRouting, ActiveViewThenDocumentThenFrameThenApplication) {
  TestApp app;
  TestFrame* frame = app.Frame();
  TestViewBase* list = app.View(RUNTIME_CLASS(ListView));
  auto* doc = dynamic_cast<TestDoc*>(list->GetDocument());
  struct Case {
    unsigned id;
    std::vector<unsigned>* receiver;
  };
  // ID_FILE_PRINT is handled by both the view and the frame: the view wins.
  for (const Case& c : {Case{ID_FILE_PRINT, &list->m_commands}, Case{ID_REFRESH, &doc->m_commands},
                        Case{ID_BACK_TO_FILES, &frame->m_commands}, Case{ID_APP_ABOUT, &app.m_commands}}) {
    const size_t before = c.receiver->size();
    EXPECT_TRUE(SendCommand(frame, c.id)) << c.id;
    ASSERT_EQ(c.receiver->size(), before + 1) << c.id;
    EXPECT_EQ(c.receiver->back(), c.id);
  }
  EXPECT_EQ(frame->m_commands.size(), 1u);
  EXPECT_FALSE(SendCommand(frame, 40000));
}

TEST(CommandRouting, CommandsFollowTheActiveView) {
  TestApp app;
  TestFrame* frame = app.Frame();
  frame->SwitchView(RUNTIME_CLASS(DrawingView));
  SendCommand(frame, ID_ZOOM_ALL);
  EXPECT_EQ(app.View(RUNTIME_CLASS(DrawingView))->m_commands.size(), 1u);
  EXPECT_TRUE(app.View(RUNTIME_CLASS(ListView))->m_commands.empty());
}

TEST(CommandRouting, UpdateHandlersDecideTheState) {
  TestApp app;
  TestFrame* frame = app.Frame();
  EXPECT_TRUE(QueryCommandState(frame, ID_ZOOM_ALL).m_bEnabled);      // handler, no update handler
  EXPECT_FALSE(QueryCommandState(frame, ID_ZOOM_WINDOW).m_bEnabled);  // update handler disables
  EXPECT_FALSE(QueryCommandState(frame, 40000).m_bEnabled);           // nobody handles it

  // A menu's action runs the command only while it is enabled.
  QAction* zoomWindow = frame->CommandActions().Action(ID_ZOOM_WINDOW, QStringLiteral("&Window"));
  QAction* zoomAll = frame->CommandActions().Action(ID_ZOOM_ALL, QStringLiteral("&All"));
  frame->UpdateCommandUI();
  EXPECT_FALSE(zoomWindow->isEnabled());
  EXPECT_TRUE(zoomAll->isEnabled());
  zoomWindow->setEnabled(true);  // stale state: the command is asked again on triggering
  zoomWindow->trigger();
  zoomAll->trigger();
  const auto& got = app.View(RUNTIME_CLASS(ListView))->m_commands;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.front(), ID_ZOOM_ALL);
}

TEST(CommandRouting, CommandsSentToAViewTakeTheWholeRoute) {
  TestApp app;
  TestViewBase* list = app.View(RUNTIME_CLASS(ListView));
  // A context menu's owner is the view: frame and application commands still arrive.
  EXPECT_TRUE(SendCommand(list, ID_BACK_TO_FILES));
  EXPECT_TRUE(SendCommand(list, ID_APP_ABOUT));
  EXPECT_EQ(app.Frame()->m_commands.size(), 1u);
  EXPECT_EQ(app.m_commands.size(), 1u);
  EXPECT_FALSE(QueryCommandState(list, ID_ZOOM_WINDOW).m_bEnabled);
}
