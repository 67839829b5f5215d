/*
 * Saves a picture of the list view in each of its five view modes, for a person to look at, and
 * skips unless TESSARY_LIST_SHOTS is set. ShotHost answers the view with the folder to list and a
 * comment store, and does nothing on any other request. The profile is pointed at a temporary file
 * for the run and reset afterwards.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>

#include "browser/TessaryDoc.h"
#include "browser/comments/CommentStore.h"
#include "browser/list/FileListHost.h"
#include "browser/list/ListRefresh.h"
#include "browser/list/TessaryView.h"
#include "fw/Profile.h"

namespace {

class ShotHost : public IFileListHost {
public:
  QString CurrentFolder() const override { return folder; }
  void RefreshList() override {}
  void OpenInViewer(const QString&, FileKind) override {}
  void GoToParentFolder() override {}
  void SelectChildFolder(const QString&) override {}
  void SetStatusPane(int, const QString&) override {}
  void SetCommentPane(const QString&) override {}
  CommentMap* Comments() override { return &store.Map(); }
  QString folder;
  CCommentStore store;
};

}  // namespace

// Saves a picture of each view mode of a folder, for a person to look at:
// TESSARY_LIST_SHOTS=<folder to list>:<folder for the pictures>.
TEST(ListScreens, FiveModes) {
  const QString spec = qEnvironmentVariable("TESSARY_LIST_SHOTS");
  const qsizetype colon = spec.indexOf(QLatin1Char(':'));
  // Without a colon the variable cannot name both folders, so the test is skipped.
  if (colon < 0) GTEST_SKIP() << "TESSARY_LIST_SHOTS not set";
  // SetViewMode stores the mode in the profile, so the run writes to a separate file.
  CProfile::SetFileForTesting(QDir::temp().filePath(QStringLiteral("tessary-list-shots.conf")));
  ShotHost host;
  host.folder = spec.left(colon);
  const QDir out(spec.mid(colon + 1));
  CTessaryDoc doc;
  CTessaryView view;
  view.m_pDocument = &doc;
  view.SetHost(&host);
  view.resize(900, 520);
  view.show();
  for (int mode = 0; mode <= 4; ++mode) {
    view.SetViewMode(mode);
    RefreshFileList(view, host.folder, {QStringLiteral(".ALL")}, nullptr);
    // Row 1 is selected so each picture also shows a selected entry.
    view.SelectRow(1);
    // Processing events lets the view lay out and paint before grab takes the picture.
    QApplication::processEvents();
    EXPECT_TRUE(view.grab().save(out.filePath(QStringLiteral("mode%1.png").arg(mode))));
  }
  CProfile::SetFileForTesting(QString());
}
