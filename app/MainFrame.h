#pragma once

#include <QMap>
#include <QString>
#include <atomic>
#include <functional>

#include "browser/TessaryDoc.h"
#include "browser/fastgo/FastGoButton.h"
#include "browser/tree/RefreshTarget.h"
#include "fw/SDIFrameWnd.h"
#include "viewer/ViewerHost.h"

class CKvToolBar;
class CKvSizingControlBar;
class CStatusBarEx;
class QProgressBar;
class CDirectoryBar;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;
class CCommandLineBar;

// The program's one top-level window: the three views, the menu of the active view's template,
// the main tool bar, the path combo and the quick-go button, the folder tree and the preview on
// the left, the status bar and the comment bar at the bottom.
class CMainFrame : public CSDIFrameWnd, public IFolderRefreshTarget, public IViewerHost {
  Q_OBJECT
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  CKvToolBar* MainToolBar() const { return m_pToolBar; }
  CStatusBarEx* StatusBar() const { return m_pStatusBar; }

  // File and media types the list shows; the query index is the one of the type table.
  unsigned IsFileTypeEnabled(unsigned index) const;
  unsigned IsMediaTypeEnabled(unsigned index) const;
  // Reads the type switches and the thumbnail cell size from the settings.
  void ReadFileTypeFilters();

  // The folder becomes the combo's text and, once, the first entry of its list; an empty folder
  // shows the folder tree's selected item.
  void UpdatePathCombo(const QString& folder);
  // Selects the folder in the tree without a refresh of each step, then refreshes once.
  void NavigateToFolder(const QString& path);
  // The same selection with no refresh at all (the list's first listing follows on its own).
  void SelectFolderQuietly(const QString& path);
  // The path as the combo hands it on: cleaned, ending with "/".
  static QString NormalizeTypedPath(const QString& text);
  // "~" and "~/..." name the home folder; other text is returned trimmed.
  static QString ExpandTypedPath(const QString& text);
  // True when the text (one trailing "/" allowed) is the name of a root item of the tree.
  bool IsRootFolderName(const QString& text) const;

  // Refresh of the file list: SendRefreshList runs it now (or, inside a refresh, once after it);
  // PostRefreshList queues one, however often it is asked before it runs.
  void SendRefreshList();
  void PostRefreshList() override;
  int RefreshCount() const { return m_nRefreshCount; }

  // The folder tree's folder for the file list: the current one, the parent, a child by its exact
  // name (an unknown name changes nothing). A move sends the list its refresh.
  QString CurrentFolder() const override;
  CCommandLineBar* CommandLineBar() const override { return m_pCommandLineBar; }
  void BackToFiles() override { OnBackToFiles(); }
  void ShowReadProgress(const QString& text, int percent) override;
  bool TakeReadDrawing(const QString& path, OdDbDatabasePtr& db, std::shared_ptr<GsDrawingCache>& lists) override;
  void GoToParentFolder();
  void SelectChildFolder(const QString& name);
  // Pane 0..2 of the status bar, and the comment bar.
  void SetStatusPane(int pane, const QString& text);
  void SetCommentPane(const QString& text);

  // The refresh and the per-folder comments (MainFrameRefresh.cpp).
  void OnRefreshList();
  // The file list's host object, made with the frame so that the views find it from the start.
  void CreateListHost();
  void SaveComments();
  void LoadComments();

  // Switching between the file window and the viewers (MainFrameViewer.cpp). The folder is not
  // used; the kind picks the viewer (3-D models and unknown kinds open nothing).
  void OpenInViewer(const QString& folder, const QString& path, FileKind kind);
  void OnBackToFiles();
  // Leaving a viewer this way shows the browser's bars again first.
  void OnClose() override;
  // The title follows the document; in a viewer, status pane 0 then describes the file shown.
  void OnUpdateFrameTitle(bool bAddToTitle) override;
  void UpdateViewerStatus();
  // UpdateViewerStatus once the events of now are handled.
  void QueueViewerStatus();
  // Adds to the command line's history (only while a drawing shows it).
  void AppendCommandHistory(const QString& text);

  // The home-page command opens this address; replaceable so that tests open nothing.
  using UrlOpener = std::function<bool(const QString& url)>;
  static void SetUrlOpener(UrlOpener opener);  // empty restores the desktop's opener
  static QString HomePageAddress();

  // The quick-go button's chosen item (MainFrameFastGo.cpp) and the options sheet
  // (MainFrameOptions.cpp).
  void OnFastGoButton();
  void OnOptions();

  // Members other parts of the file window reach directly.
  CKvToolBar* m_pToolBar = nullptr;          // main tool bar 128
  CKvToolBar* m_pViewerToolBar = nullptr;    // the open viewer's tool bar; null in the file window
  CFastGoButton* m_pFastGoButton = nullptr;  // id 110
  QComboBox* m_pPathCombo = nullptr;         // id 105
  bool m_bToolBarVisible = false;            // saved visibility while a viewer is open
  bool m_bDirBarVisible = false;
  bool m_bPreviewBarVisible = false;
  bool m_bPathComboVisible = false;
  bool m_bFastGoVisible = false;
  bool m_bStatusBarVisible = false;
  QToolBar* m_pReBar = nullptr;                  // the row of the path combo, quick-go button and banner
  CDirectoryBar* m_pDirBar = nullptr;            // id 103
  CKvSizingControlBar* m_pPreviewBar = nullptr;  // id 104
  CCommandLineBar* m_pCommandLineBar = nullptr;  // only while a drawing is shown
  CStatusBarEx* m_pStatusBar = nullptr;          // three panes
  CStatusBarEx* m_pCommentBar = nullptr;         // one pane
  QWidget* m_pBannerHolder = nullptr;
  QLabel* m_pBanner = nullptr;  // id 113; a quiet place of the banner's size
  unsigned m_dwFileTypes = 0;
  unsigned m_dwMediaTypes = 0;
  QMap<QString, QString> m_mapComments;  // file name -> comment, for one folder

  // The thumbnail cell size shared with the file list and its workers.
  static std::atomic<int> s_nThumbnailWidth;
  static std::atomic<int> s_nThumbnailHeight;

protected:
  int OnCreate(CCreateContext* pContext) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  bool event(QEvent* event) override;

private:
  void OnHomePage();
  void OnViewDirBar();
  void OnViewPreviewBar();
  void OnPathComboOK();
  void OnPathComboSelChange();
  bool CreateBars();
  void InitViewerSwitching();
  void HideBrowserBars();
  void ShowBrowserBars();
  void ShowViewerMenu(unsigned menuId);
  bool CreateViewerToolBar(unsigned toolBarId);
  void DeleteViewerBars();
  void RunRefresh();

  int m_nRefreshCount = 0;
  bool m_bInRefresh = false;
  bool m_bRefreshPosted = false;
  bool m_bViewerStatusQueued = false;
  QProgressBar* m_pReadProgress = nullptr;  // in the status bar while a drawing is read
  bool m_bShown = false;
};
