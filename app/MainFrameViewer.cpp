// The frame's switch between the file window and the two viewers: the browser's bars are hidden
// with their visibility saved, the viewer's menu, tool bar and (for drawings) command line go up,
// and going back shows exactly what was hidden.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

#include "app/MainFrame.h"
#include "app/ViewClasses.h"
#include "browser/list/FileListHost.h"
#include "browser/list/TessaryView.h"
#include "browser/preview/PreviewBar.h"
#include "browser/tree/DirectoryBar.h"
#include "fw/Document.h"
#include "fw/Notifier.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "uikit/CommandEvent.h"
#include "uikit/KvSizingControlBar.h"
#include "uikit/KvToolBar.h"
#include "uikit/StatusBarEx.h"
#include "viewer/cmdline/CommandHistoryEdit.h"
#include "viewer/cmdline/CommandLineBar.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/image/ImagePreView.h"

namespace {

// The action that shows a widget placed in a tool bar (hiding the widget itself does not hold).
QAction* ActionOf(QToolBar* bar, QWidget* widget) {
  if (!bar || !widget) return nullptr;
  for (QAction* action : bar->actions())
    if (bar->widgetForAction(action) == widget) return action;
  return nullptr;
}

// The path combo's caption goes and comes with the combo.
QAction* CaptionActionOf(QToolBar* bar, QAction* comboAction) {
  if (!bar || !comboAction) return nullptr;
  const QList<QAction*> actions = bar->actions();
  const qsizetype index = actions.indexOf(comboAction);
  if (index <= 0) return nullptr;
  return qobject_cast<QLabel*>(bar->widgetForAction(actions.at(index - 1))) ? actions.at(index - 1) : nullptr;
}

// The comment bar sits in a row of its own; the row is what shows or hides.
QWidget* CommentBarWindow(CStatusBarEx* bar) {
  if (!bar) return nullptr;
  if (auto* row = qobject_cast<QToolBar*>(bar->parentWidget())) return row;
  return bar;
}

void SetActionVisible(QAction* action, bool visible) {
  if (action) action->setVisible(visible);
}

}  // namespace

void CMainFrame::InitViewerSwitching() {
  MapCommand(ID_BACK_TO_FILES, [this] { OnBackToFiles(); });
  QPointer<CMainFrame> self(this);
  SetViewerOpener([self](const QString& path, FileKind kind) {
    if (self) self->OpenInViewer(self->CurrentFolder(), path, kind);
  });
}

void CMainFrame::HideBrowserBars() {
  QWidget* commentWindow = CommentBarWindow(m_pCommentBar);
  QAction* combo = ActionOf(m_pReBar, m_pPathCombo);
  QAction* fastGo = ActionOf(m_pReBar, m_pFastGoButton);
  m_bToolBarVisible = m_pToolBar && m_pToolBar->isVisibleTo(this);
  m_bDirBarVisible = m_pDirBar && m_pDirBar->isVisibleTo(this);
  m_bPreviewBarVisible = m_pPreviewBar && m_pPreviewBar->isVisibleTo(this);
  m_bPathComboVisible = combo && combo->isVisible();
  m_bFastGoVisible = fastGo && fastGo->isVisible();
  m_bStatusBarVisible = commentWindow && commentWindow->isVisibleTo(this);
  if (m_pToolBar) m_pToolBar->hide();
  if (m_pDirBar) m_pDirBar->hide();
  if (m_pPreviewBar) m_pPreviewBar->hide();
  SetActionVisible(combo, false);
  SetActionVisible(CaptionActionOf(m_pReBar, combo), false);
  SetActionVisible(fastGo, false);
  if (commentWindow) commentWindow->hide();
}

void CMainFrame::ShowBrowserBars() {
  QAction* combo = ActionOf(m_pReBar, m_pPathCombo);
  if (m_bToolBarVisible && m_pToolBar) m_pToolBar->show();
  if (m_bDirBarVisible && m_pDirBar) m_pDirBar->show();
  if (m_bPreviewBarVisible && m_pPreviewBar) m_pPreviewBar->show();
  if (m_bPathComboVisible) {
    SetActionVisible(combo, true);
    SetActionVisible(CaptionActionOf(m_pReBar, combo), true);
  }
  if (m_bFastGoVisible) SetActionVisible(ActionOf(m_pReBar, m_pFastGoButton), true);
  if (QWidget* commentWindow = CommentBarWindow(m_pCommentBar); m_bStatusBarVisible && commentWindow)
    commentWindow->show();
}

void CMainFrame::ShowViewerMenu(unsigned menuId) {
  QMenu* menu = LoadMenuRes(menuId);
  if (!menu) return;
  QMenu* old = GetMenu();
  SetMenu(menu);
  if (old && old != DefaultMenu() && old != menu) delete old;
}

bool CMainFrame::CreateViewerToolBar(unsigned toolBarId) {
  m_pViewerToolBar = new CKvToolBar(this);
  if (!m_pViewerToolBar->CreateEx(this, TBSTYLE_FLAT,
                                  CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_BORDER_BOTTOM,
                                  AFX_IDW_TOOLBAR))
    return false;
  if (!m_pViewerToolBar->LoadToolBar(toolBarId)) return false;
  // The path row keeps only the banner's place in a viewer, which would leave an empty band:
  // the viewer's buttons take that row, left of the banner. No gripper.
  if (m_pReBar) insertToolBar(m_pReBar, m_pViewerToolBar);
  m_pViewerToolBar->setMovable(false);
  return true;
}

void CMainFrame::DeleteViewerBars() {
  // Later, not now: the bar's own button may be the one that asked to go back.
  if (m_pViewerToolBar) {
    removeToolBar(m_pViewerToolBar);
    m_pViewerToolBar->deleteLater();
    m_pViewerToolBar = nullptr;
  }
  if (m_pCommandLineBar) {
    removeDockWidget(m_pCommandLineBar);
    m_pCommandLineBar->deleteLater();
    m_pCommandLineBar = nullptr;
  }
}

void CMainFrame::OpenInViewer(const QString& folder, const QString& path, FileKind kind) {
  Q_UNUSED(folder);
  if (kind != FILE_KIND_DWG && kind != FILE_KIND_DXF && kind != FILE_KIND_IMAGE) return;
  // Opened again from a viewer: the saved visibility stays the file window's.
  const bool fromFileWindow = !m_pViewerToolBar && !m_pCommandLineBar;
  if (!fromFileWindow) DeleteViewerBars();

  if (kind == FILE_KIND_IMAGE) {
    SwitchView(ImageViewClass());
    auto* view = dynamic_cast<CImagePreView*>(GetActiveView());
    if (view) {
      view->ResetImage();
      const QString ext = GetFileExt(path).toUpper();
      if (ext == QLatin1String("DIB") || ext == QLatin1String("WMF") || ext == QLatin1String("EMF"))
        view->m_picture.Load(path);
      else
        view->m_image.Load(path, GetImageTypeFromExt(ext));
    }
    if (fromFileWindow) HideBrowserBars();
    ShowViewerMenu(IDR_VIEWERTYPE);
    if (!CreateViewerToolBar(IDR_IMAGE_TOOLBAR)) return;
    if (CDocument* doc = GetActiveDocument()) doc->SetTitle(path);
    if (view) view->FitToWindow();
    return;
  }

  SwitchView(DrawingViewClass());
  auto* view = dynamic_cast<CADwgViewerView*>(GetActiveView());
  if (fromFileWindow) HideBrowserBars();
  ShowViewerMenu(IDR_DWG_MENU);
  if (!CreateViewerToolBar(IDR_DWG_TOOLBAR)) return;

  m_pCommandLineBar = new CCommandLineBar(this);
  m_pCommandLineBar->Create(QStringLiteral("Command"), this, QSize(100, 100), true, 0, CBRS_ALIGN_BOTTOM);
  m_pCommandLineBar->SetHistoryAppender([this](const QString& line) { AppendCommandHistory(line); });
  m_pCommandLineBar->EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(m_pCommandLineBar);

  if (CDocument* doc = GetActiveDocument()) doc->SetTitle(path);
  // The frame shows its new layout before the drawing is read; input waits in the queue.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  repaint();

  if (!view) {
    AfxMessageBox(QString::fromUtf8("현재 파일을 읽을 수 없습니다."), MB_OK);
  } else if (view->OpenNamedDrawing(path)) {
    SendCommand(view, ID_ZOOM_ALL);
  } else if (view->WasOpenStopped() && !view->m_pDb) {
    // Stopped by the user before anything was shown: back where they were.
    OnBackToFiles();
  }
}

void CMainFrame::ShowReadProgress(const QString& text, int percent) {
  if (!m_pStatusBar) return;
  if (!m_pReadProgress) {
    m_pReadProgress = new QProgressBar(m_pStatusBar);
    m_pReadProgress->setObjectName(QStringLiteral("readProgress"));
    m_pReadProgress->setMaximumWidth(200);
    m_pReadProgress->setTextVisible(false);
    // No taller than a line of the panes' text: a taller bar grows the status bar for good and
    // the view above it shrinks, so the drawing jumps after every read.
    m_pReadProgress->setMaximumHeight(m_pStatusBar->fontMetrics().height());
    m_pStatusBar->addPermanentWidget(m_pReadProgress);
  }
  if (text.isEmpty()) {
    // The description follows once the drawing is set up, not now.
    m_pReadProgress->hide();
    QueueViewerStatus();
    return;
  }
  // Without a percentage the bar only shows that work goes on.
  m_pReadProgress->setRange(0, percent >= 0 ? 100 : 0);
  if (percent >= 0) m_pReadProgress->setValue(percent);
  m_pReadProgress->show();
  SetStatusPane(0, text);
}

bool CMainFrame::TakeReadDrawing(const QString& path, OdDbDatabasePtr& db, std::shared_ptr<GsDrawingCache>& lists) {
  auto* bar = dynamic_cast<CPreviewBar*>(m_pPreviewBar);
  return bar && bar->HandOverDrawing(path, db, lists);
}

void CMainFrame::OnBackToFiles() {
  CView* active = GetActiveView();
  if (dynamic_cast<CADwgViewerView*>(active) || (active && active->GetRuntimeClass() == ImageViewClass())) {
    DeleteViewerBars();
    ShowBrowserBars();
  }
  SwitchView(FileListViewClass());
  if (CDocument* doc = GetActiveDocument()) doc->SetTitle(TessaryDocumentTitle());
  if (auto* list = dynamic_cast<CTessaryView*>(GetActiveView())) list->SelectCurrentFile();
  // The pane's read of the file the viewer opened was stopped for the viewer's own: the file is
  // still the one described, so the pane shows it again rather than stay blank.
  if (auto* bar = dynamic_cast<CPreviewBar*>(m_pPreviewBar)) bar->ResumeStoppedDrawing();
}

void CMainFrame::OnClose() {
  CView* active = GetActiveView();
  if (dynamic_cast<CADwgViewerView*>(active) || (active && active->GetRuntimeClass() == ImageViewClass())) {
    DeleteViewerBars();
    ShowBrowserBars();
  }
  CSDIFrameWnd::OnClose();
}

void CMainFrame::AppendCommandHistory(const QString& text) {
  if (m_pCommandLineBar && m_pCommandLineBar->History()) m_pCommandLineBar->History()->AppendHistory(text);
}

void CMainFrame::OnUpdateFrameTitle(bool bAddToTitle) {
  CSDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
  // The viewers' template has no title part of its own: the window still names the program
  // before the file, as the file window does.
  if (GetTitle().isEmpty() && windowTitle().startsWith(QLatin1String(" - ")))
    setWindowTitle(LoadStringRes(AFX_IDS_APP_TITLE) + windowTitle());
  // The viewers name their new file before they read it: the description follows once they have.
  QueueViewerStatus();
}

void CMainFrame::QueueViewerStatus() {
  if (m_bViewerStatusQueued) return;
  m_bViewerStatusQueued = true;
  QMetaObject::invokeMethod(
      this,
      [self = QPointer<CMainFrame>(this)] {
        if (!self) return;
        self->m_bViewerStatusQueued = false;
        self->UpdateViewerStatus();
      },
      Qt::QueuedConnection);
}

void CMainFrame::UpdateViewerStatus() {
  CView* active = GetActiveView();
  CDocument* doc = GetActiveDocument();
  if (!active || !doc) return;
  // Pane 0 describes the file a viewer shows, as the preview pane describes the chosen one.
  if (auto* drawing = dynamic_cast<CADwgViewerView*>(active)) {
    QString text = GetFileExt(doc->GetTitle()).toUpper() + QStringLiteral(" 파일");
    if (drawing->IsDrawingPartial()) text += QStringLiteral(" - ") + CADwgViewerView::PartialDrawingNote();
    SetStatusPane(0, text);
  } else if (auto* image = dynamic_cast<CImagePreView*>(active)) {
    QString text;
    if (image->m_image.IsValid())
      text = QStringLiteral("%1 x %2 x %3")
                 .arg(image->m_image.GetWidth())
                 .arg(image->m_image.GetHeight())
                 .arg(image->m_image.GetBpp());
    else if (image->m_picture.IsValid())
      text = QStringLiteral("%1 x %2 x 24").arg(image->m_picture.GetWidth()).arg(image->m_picture.GetHeight());
    SetStatusPane(0, text);
  }
}
