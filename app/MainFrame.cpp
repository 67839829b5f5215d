/*
 * Builds and runs the main window. The constructor reads the type filters and maps the commands.
 * OnCreate builds the bars through CreateBars, then restores the saved placement and fits it to
 * the screen. The destructor saves the placement, the comments and the quick-go list. Text typed
 * or picked in the path combo goes through ExpandTypedPath, a check for relative paths and
 * NormalizeTypedPath, then to NavigateToFolder, which selects the folder quietly in the tree and
 * refreshes the list once. Refreshes never nest: a request made during one is posted as a single
 * custom event and run when the loop delivers it.
 */
#include "app/MainFrame.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QUrl>

#include "app/AboutDlg.h"
#include "app/FramePlacement.h"
#include "app/MainFrameFilters.h"
#include "browser/options/ProgramOptions.h"
#include "browser/preview/PreviewBar.h"
#include "browser/tree/DirectoryBar.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/Notifier.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/KvSizingControlBar.h"
#include "uikit/KvToolBar.h"
#include "uikit/StatusBarEx.h"
#include "util/qt/FontByFace.h"
#include "viewer/FileKinds.h"
#include "viewer/drawing/ADwgViewerView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSDIFrameWnd)

std::atomic<int> CMainFrame::s_nThumbnailWidth{184};
// Starting cell size only; the constructor's ReadFileTypeFilters overwrites both values with the
// stored options.
std::atomic<int> CMainFrame::s_nThumbnailHeight{84};

namespace {

// A function-local static exists from its first use, whatever order static objects are set up in.
// While it is empty, OnHomePage falls back to QDesktopServices.
CMainFrame::UrlOpener& Opener() {
  static CMainFrame::UrlOpener opener;
  return opener;
}

// The kit's pane modes of the status bar and the comment bar.
constexpr unsigned kStatusPaneMode = 1048613;
constexpr unsigned kCommentPaneMode = 1048612;

// The refresh request queued to the frame.
const QEvent::Type kRefreshListEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// Passing an empty function clears a replaced opener.
void CMainFrame::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

QString CMainFrame::HomePageAddress() { return AboutHomePageUrl(); }

CMainFrame::CMainFrame() {
  resize(1200, 800);
  ReadFileTypeFilters();
  MapCommand(ID_HOMEPAGE, [this] { OnHomePage(); });
  MapCommand(IDC_FASTGO_BUTTON, [this] { OnFastGoButton(); });
  MapCommand(ID_OPTIONS, [this] { OnOptions(); });
  MapCommand(ID_VIEW_DIRBAR, [this] { OnViewDirBar(); });
  // The check mark follows the bar's real visibility and stays clear while the bar does not exist.
  MapUpdate(ID_VIEW_DIRBAR, [this](CCmdUI* ui) { ui->SetCheck(m_pDirBar && m_pDirBar->isVisible() ? 1 : 0); });
  MapCommand(ID_VIEW_PREVIEWBAR, [this] { OnViewPreviewBar(); });
  MapUpdate(ID_VIEW_PREVIEWBAR,
            [this](CCmdUI* ui) { ui->SetCheck(m_pPreviewBar && m_pPreviewBar->isVisible() ? 1 : 0); });
  InitViewerSwitching();
}

CMainFrame::~CMainFrame() {
  // The bars go before the frame's own members; the tree must not ask a half-destroyed frame.
  if (m_pDirBar) m_pDirBar->SetRefreshTarget(nullptr);
  // A frame that never showed (a start that failed) has no placement or folder to keep: the
  // user's stay.
  if (m_bShown)
    SaveFramePlacement(*this);
  else if (m_pDirBar)
    m_pDirBar->LeaveStoredFolder();
  delete m_pViewerToolBar;
  m_pViewerToolBar = nullptr;
  // The comments and the quick-go list are saved whether or not the frame was ever shown.
  SaveComments();
  if (m_pFastGoButton) m_pFastGoButton->SaveList();
}

void CMainFrame::ReadFileTypeFilters() {
  const FileTypeFilters filters = ReadFrameFileTypeFilters();
  m_dwFileTypes = filters.fileTypes;
  m_dwMediaTypes = filters.mediaTypes;
  s_nThumbnailWidth = ProgramOptions::FrameThumbnailWidth();
  s_nThumbnailHeight = ProgramOptions::FrameThumbnailHeight();
}

unsigned CMainFrame::IsFileTypeEnabled(unsigned index) const { return FileTypeQuery(m_dwFileTypes, index, false); }

unsigned CMainFrame::IsMediaTypeEnabled(unsigned index) const { return FileTypeQuery(m_dwMediaTypes, index, true); }

int CMainFrame::OnCreate(CCreateContext* pContext) {
  // A failure in the base creation or in CreateBars returns -1, which fails the frame's creation.
  if (CSDIFrameWnd::OnCreate(pContext) == -1) return -1;
  CKvToolBar::m_bAltCustomization = true;
  if (!CreateBars()) return -1;
  CreateListHost();
  RestoreFramePlacement(*this);  // the size set in the constructor stays when nothing is stored
  // Fitting runs after the restore, so a placement saved on a larger screen still fits the present
  // one.
  FitFrameToScreen(*this);
  return 0;
}

bool CMainFrame::CreateBars() {
  // One font serves the frame, the path combo and the quick-go button.
  const QFont font = CreateFontByFace(QString::fromUtf8("굴림"), 12);
  setFont(font);

  m_pToolBar = new CKvToolBar(this);
  // Any failed bar creation in this method returns false, and OnCreate then fails.
  if (!m_pToolBar->CreateEx(this, TBSTYLE_FLAT, CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, AFX_IDW_TOOLBAR))
    return false;
  if (!m_pToolBar->LoadToolBar(IDR_MAINFRAME)) return false;
  m_pToolBar->setMovable(false);
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  // The break starts a new row, so the path row sits under the main tool bar instead of beside it.
  addToolBarBreak(Qt::TopToolBarArea);

  // The second row: the path combo with its label, the quick-go button and the banner's place.
  m_pReBar = new QToolBar(this);
  m_pReBar->setObjectName(QString::number(AFX_IDW_REBAR));
  m_pReBar->setMovable(false);
  m_pReBar->addWidget(new QLabel(QString::fromUtf8("경로명 : "), m_pReBar));
  m_pPathCombo = new QComboBox(m_pReBar);
  m_pPathCombo->setObjectName(QString::number(IDC_PATH_COMBO));
  m_pPathCombo->setEditable(true);
  // NoInsert keeps Enter from adding the typed text to the list; UpdatePathCombo adds folders
  // itself.
  m_pPathCombo->setInsertPolicy(QComboBox::NoInsert);
  // Earlier folders are offered in a list under the edit, never filled into what is typed: Enter
  // goes to exactly the typed folder. Names differ by case here.
  auto* completer = new QCompleter(m_pPathCombo->model(), m_pPathCombo);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  m_pPathCombo->setCompleter(completer);
  m_pPathCombo->setMinimumWidth(200);
  m_pPathCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_pPathCombo->setFont(font);
  m_pReBar->addWidget(m_pPathCombo);
  m_pFastGoButton = new CFastGoButton(m_pReBar);
  m_pFastGoButton->setText(QString::fromUtf8("빨리가기"));
  // The list is loaded as the button is made; the destructor saves it.
  m_pFastGoButton->LoadList();
  m_pFastGoButton->setObjectName(QString::number(IDC_FASTGO_BUTTON));
  m_pFastGoButton->setFont(font);
  // Sized after its text and font are set, so it fits its caption.
  m_pFastGoButton->adjustSize();
  m_pReBar->addWidget(m_pFastGoButton);
  m_pBannerHolder = new QWidget(m_pReBar);
  m_pBannerHolder->setFixedSize(140, 35);
  m_pBanner = new QLabel(m_pBannerHolder);  // loads nothing from the network
  m_pBanner->setObjectName(QString::number(IDC_FLASH_BANNER));
  m_pBanner->setGeometry(0, 0, 140, 35);
  m_pReBar->addWidget(m_pBannerHolder);
  addToolBar(Qt::TopToolBarArea, m_pReBar);
  // Enter in the edit and a pick from the list both end in OnPathComboOK. The button sends a
  // command, so OnFastGoButton runs through the command map set in the constructor.
  connect(m_pPathCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnPathComboOK(); });
  connect(m_pPathCombo, &QComboBox::activated, this, [this](int) { OnPathComboSelChange(); });
  connect(m_pFastGoButton, &QPushButton::clicked, this, [this] { SendCommand(this, IDC_FASTGO_BUTTON); });

  m_pDirBar = new CDirectoryBar(this);
  // The tree reports back through IFolderRefreshTarget; the destructor clears this target before
  // anything else.
  m_pDirBar->SetRefreshTarget(this);
  if (!m_pDirBar->Create(QString::fromUtf8("디렉토리"), this, QSize(250, 300), false, IDC_DIRECTORY_BAR,
                         CBRS_ALIGN_LEFT))
    return false;
  auto* previewBar = new CPreviewBar(this);
  m_pPreviewBar = previewBar;
  if (!m_pPreviewBar->Create(QString::fromUtf8("미리보기"), this, QSize(250, 300), false, IDC_PREVIEW_BAR,
                             CBRS_ALIGN_LEFT))
    return false;
  // The preview reads drawings on a worker: once one is shown, a drawing too complex to draw whole
  // adds so to its description.
  connect(previewBar, &CPreviewBar::drawingRead, this, [this, previewBar](const QString& path, bool ok) {
    // Acts only on a successful read whose preview is partial; other reads leave status pane 0 as
    // it is.
    if (ok && previewBar->ShowsPartialDrawing())
      SetStatusPane(0, GetFileExt(path).toUpper() + QStringLiteral(" 파일 - ") + CADwgViewerView::PartialDrawingNote());
  });

  static const unsigned indicators[] = {ID_INDICATOR_PANE0, ID_INDICATOR_PANE1, ID_INDICATOR_PANE2};
  m_pStatusBar = new CStatusBarEx(this);
  if (!m_pStatusBar->CreateStatusBar(this, indicators, 3, 0)) return false;
  // Panes 0 and 1 are fixed at 250 pixels; pane 2 stretches to fill the rest.
  m_pStatusBar->SetPaneInfo(0, ID_INDICATOR_PANE0, SBPS_NORMAL, 250);
  m_pStatusBar->SetPaneInfo(1, ID_INDICATOR_PANE1, SBPS_NORMAL, 250);
  m_pStatusBar->SetPaneInfo(2, ID_INDICATOR_PANE2, SBPS_STRETCH, 250);
  for (int i = 0; i < 3; ++i) m_pStatusBar->GetPaneInfoEx(i)->SetMode(kStatusPaneMode);
  for (int i = 0; i < 3; ++i) m_pStatusBar->GetPaneInfoEx(i)->SetFgColor(RGB(0, 0, 0));

  // The comment bar sits between the views and the status bar.
  static const unsigned commentIndicator[] = {ID_INDICATOR_PANE0};
  m_pCommentBar = new CStatusBarEx(this);
  if (!m_pCommentBar->CreateStatusBar(this, commentIndicator, 1, 0)) return false;
  m_pCommentBar->SetPaneInfo(0, ID_INDICATOR_PANE0, SBPS_STRETCH, 250);
  m_pCommentBar->GetPaneInfoEx(0)->SetMode(kCommentPaneMode);
  m_pCommentBar->GetPaneInfoEx(0)->SetFgColor(RGB(0, 0, 0));
  m_pCommentBar->GetPaneInfoEx(0)->SetBkColor(RGB(255, 255, 80));
  // The comment bar is placed in an immovable bottom tool bar row, which keeps it above the status
  // bar.
  auto* commentRow = new QToolBar(this);
  commentRow->setObjectName(QStringLiteral("commentRow"));
  commentRow->setMovable(false);
  commentRow->addWidget(m_pCommentBar);
  addToolBar(Qt::BottomToolBarArea, commentRow);

  m_pDirBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  m_pPreviewBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  EnableDocking(CBRS_ALIGN_ANY);
  // The directory bar is docked first, so the preview bar can dock below it in the same column.
  DockControlBar(m_pDirBar);
  DockControlBarBottomOf(m_pPreviewBar, m_pDirBar);
  return true;
}

void CMainFrame::OnHomePage() {
  const QString url = HomePageAddress();
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(QUrl(url));
}

void CMainFrame::OnViewDirBar() {
  // Toggles the bar; before the bar exists, the command does nothing.
  if (m_pDirBar) ShowControlBar(m_pDirBar, !m_pDirBar->isVisible(), false);
}

void CMainFrame::OnViewPreviewBar() {
  if (m_pPreviewBar) ShowControlBar(m_pPreviewBar, !m_pPreviewBar->isVisible(), false);
}

QString CMainFrame::NormalizeTypedPath(const QString& text) {
  // Linux names are case-sensitive: the typed path keeps its case.
  QString path = text.trimmed();
  // Empty or blank text becomes the root "/".
  if (path.isEmpty()) return QStringLiteral("/");
  // Only absolute paths are cleaned: "//", "." and ".." parts go, so "/home//user/../doc" becomes
  // "/home/doc". cleanPath drops the trailing slash, and the next line puts it back, giving
  // "/home/doc/"; "/" stays "/".
  if (path.startsWith(QLatin1Char('/'))) path = QDir::cleanPath(path);
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

QString CMainFrame::ExpandTypedPath(const QString& text) {
  const QString path = text.trimmed();
  // "~" becomes the home path and "~/doc" becomes the home path followed by "/doc"; "~user" is
  // left as typed.
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) return QDir::homePath() + path.mid(1);
  return path;
}

bool CMainFrame::IsRootFolderName(const QString& text) const {
  if (!m_pDirBar) return false;
  QString name = text;
  // Only one trailing slash is removed before the comparison.
  if (name.endsWith(QLatin1Char('/'))) name.chop(1);
  const CShellTreeCtrl* tree = m_pDirBar->m_pTree;
  // Compares, case-sensitively, with column 0 of each top-level item.
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0) == name) return true;
  return false;
}

void CMainFrame::OnPathComboOK() {
  if (!m_pPathCombo) return;
  const QString typed = ExpandTypedPath(m_pPathCombo->currentText());
  // A relative path has no folder to start from: it is refused and the list stays where it is.
  if (!typed.isEmpty() && !typed.startsWith(QLatin1Char('/')) && !IsRootFolderName(typed)) {
    Notify(this, QStringLiteral("%1\n전체 경로를 입력하십시오. (예: /home/user/도면)").arg(typed),
           QStringLiteral("경로명"), MB_OK | MB_ICONWARNING);
    // Puts the tree's folder back into the combo, so the rejected text does not stay in the edit.
    UpdatePathCombo(CurrentFolder());
    return;
  }
  NavigateToFolder(NormalizeTypedPath(typed));
}

// A pick from the list is handled like Enter on the list's current text.
void CMainFrame::OnPathComboSelChange() { OnPathComboOK(); }

void CMainFrame::NavigateToFolder(const QString& path) {
  if (!m_pDirBar) return;
  SelectFolderQuietly(path);
  SendRefreshList();
}

void CMainFrame::SelectFolderQuietly(const QString& path) {
  if (!m_pDirBar) return;
  // Painting is off and m_bSelecting is true only while SelectPath runs; both are undone in
  // reverse order afterwards.
  m_pDirBar->m_pTree->setUpdatesEnabled(false);
  m_pDirBar->m_bSelecting = true;
  m_pDirBar->m_pTree->SelectPath(path);
  m_pDirBar->m_bSelecting = false;
  m_pDirBar->m_pTree->setUpdatesEnabled(true);
}

void CMainFrame::UpdatePathCombo(const QString& folder) {
  if (!m_pPathCombo) return;
  if (folder.isEmpty()) {
    QTreeWidgetItem* item = m_pDirBar ? m_pDirBar->m_pTree->currentItem() : nullptr;
    // Shows the selected item's column-0 text, or an empty edit when nothing is selected.
    m_pPathCombo->setEditText(item ? item->text(0) : QString());
    return;
  }
  // Names differ by case on Linux: only the same text counts as listed.
  int index = m_pPathCombo->findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    // A new folder goes to the top of the list; a folder already listed keeps its place.
    m_pPathCombo->insertItem(0, folder);
    index = 0;
  }
  // The shown entry is the folder's own, so that finishing the edit does not choose another one.
  const QSignalBlocker quiet(m_pPathCombo);
  m_pPathCombo->setCurrentIndex(index);
  m_pPathCombo->setEditText(folder);
}

QString CMainFrame::CurrentFolder() const { return m_pDirBar ? m_pDirBar->m_strCurFolder : QString(); }

void CMainFrame::GoToParentFolder() {
  if (m_pDirBar) m_pDirBar->SelectParentFolder();
}

void CMainFrame::SelectChildFolder(const QString& name) {
  if (!m_pDirBar) return;
  CShellTreeCtrl* tree = m_pDirBar->m_pTree;
  if (QTreeWidgetItem* item = tree->currentItem()) tree->SelectChildByName(item, name, CShellTreeCtrl::ByText);
}

void CMainFrame::SetStatusPane(int pane, const QString& text) {
  if (m_pStatusBar) m_pStatusBar->SetPaneText(pane, text);
}

void CMainFrame::SetCommentPane(const QString& text) {
  if (m_pCommentBar) m_pCommentBar->SetPaneText(0, text);
}

void CMainFrame::SendRefreshList() {
  // A request made during a refresh is deferred rather than nested.
  if (m_bInRefresh) {
    PostRefreshList();
    return;
  }
  RunRefresh();
}

void CMainFrame::PostRefreshList() {
  // m_bRefreshPosted makes repeated requests share one queued event; it is cleared when the event
  // arrives.
  if (m_bRefreshPosted) return;
  m_bRefreshPosted = true;
  QCoreApplication::postEvent(this, new QEvent(kRefreshListEvent));
}

void CMainFrame::RunRefresh() {
  m_bInRefresh = true;
  // The count goes up before the refresh runs, so RefreshCount already includes one in progress.
  ++m_nRefreshCount;
  OnRefreshList();
  m_bInRefresh = false;
}

bool CMainFrame::event(QEvent* e) {
  // m_bShown is set on the first Show and never reset here; the destructor relies on it.
  if (e->type() == QEvent::Show) m_bShown = true;
  if (e->type() == kRefreshListEvent) {
    // Cleared first, so a request made during this refresh can post a fresh event.
    m_bRefreshPosted = false;
    // Goes through SendRefreshList, so if a refresh is still running when the event arrives, the
    // request is posted again.
    SendRefreshList();
    return true;
  }
  return CSDIFrameWnd::event(e);
}

bool CMainFrame::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // Ctrl+C, V and X in the path combo's edit are the edit's, not the file list's accelerators.
  if (m_pPathCombo && target == m_pPathCombo->lineEdit() && (event->modifiers() & Qt::ControlModifier)) {
    QLineEdit* edit = m_pPathCombo->lineEdit();
    switch (event->key()) {
      // Each of these keys is handled here and reported as consumed, so the frame's accelerators
      // never see it.
      case Qt::Key_C: edit->copy(); return true;
      case Qt::Key_V: edit->paste(); return true;
      case Qt::Key_X: edit->cut(); return true;
      default: break;
    }
  }
  // Other keys, and keys aimed at other targets, take the base class's route.
  return CSDIFrameWnd::PreTranslateMessage(target, event);
}
