#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <initializer_list>
#include <vector>

#include "app/MainFrame.h"
#include "app/TessaryApp.h"
#include "fw/Profile.h"

// A started application with its main frame, a settings file of its own and a temporary folder
// tree. Tests derive from it and name the folders the tree needs.
class RunningFrameTest : public ::testing::Test {
protected:
  explicit RunningFrameTest(std::initializer_list<const char*> folders) : m_folders(folders) {}

  void SetUp() override {
    ASSERT_TRUE(m_settings.isValid());
    ASSERT_TRUE(m_tree.isValid());
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    m_root = QDir::cleanPath(m_tree.path());
    for (const char* dir : m_folders) ASSERT_TRUE(QDir(m_root).mkpath(QString::fromUtf8(dir)));
    CTessaryApp::SetKitInitializer([](OdDbSystemServices*) {});
    ASSERT_TRUE(m_app.InitInstance());
    m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    QApplication::processEvents();
  }

  void TearDown() override {
    // The frame goes while the test's settings file is in force: its folder tree writes there.
    delete m_frame;
    m_app.ExitInstance();
    CTessaryApp::SetKitInitializer(CTessaryApp::KitInitializer());
    CProfile::SetFileForTesting(QString());
  }

  QTemporaryDir m_settings;
  QTemporaryDir m_tree;
  QString m_root;
  CTessaryApp m_app;
  CMainFrame* m_frame = nullptr;

private:
  std::vector<const char*> m_folders;  // string literals of the deriving test
};
