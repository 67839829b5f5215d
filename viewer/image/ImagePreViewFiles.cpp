/*
 * Handles the view's file-facing commands. It picks the neighbouring image from the document's
 * file list, loads it by extension, saves the raster image and enables the previous, next and back
 * commands. The save dialog and the folder source are static hooks held in function-local statics
 * and shared by every view; an empty hook means the default behaviour. StepFile runs in a fixed
 * order: reset the image, set the document title, load, then fit and repaint.
 */
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/Notifier.h"
#include "uikit/FileDialogs.h"
#include "viewer/FileKinds.h"
#include "viewer/ViewerHost.h"
#include "viewer/image/ImagePreView.h"

namespace {

// The function-local static exists from its first use; an empty runner means the real file dialog
// is shown.
CImagePreView::SaveDialogRunner& SaveRunner() {
  static CImagePreView::SaveDialogRunner runner;
  return runner;
}

CImagePreView::FolderSource& FolderSourceHook() {
  static CImagePreView::FolderSource source;
  return source;
}

// "A 파일(*.a)|*.a|B 파일(*.b)|*.b||" -> the dialog's name filters, one per description.
QStringList NameFilters(const QString& filter) {
  // Example: "A|*.a|B|*.b||" splits into six parts. The loop takes parts 0, 2 and 4, skips the
  // empty part 4, and returns A and B.
  QStringList out;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].isEmpty()) out << parts[i];
  return out;
}

// The extension a name filter stands for ("JPG 파일(*.jpg)" -> "jpg"), empty when it has none.
QString FilterSuffix(const QString& nameFilter) {
  const qsizetype star = nameFilter.indexOf(QLatin1String("*."));
  if (star < 0) return QString();
  // A filter with no ')' keeps everything after "*."; for example "*.png" gives "png".
  QString suffix = nameFilter.mid(star + 2);
  const qsizetype end = suffix.indexOf(QLatin1Char(')'));
  return end < 0 ? suffix : suffix.left(end);
}

QString RunSaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString&,
                          const QString& folder) {
  std::unique_ptr<QFileDialog> dialog = CreateFileDialog(parent, title, folder);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(NameFilters(filter));
  // A name typed without an extension takes the selected filter's one, so the saved type is
  // always one the user picked.
  dialog->setDefaultSuffix(FilterSuffix(dialog->selectedNameFilter()));
  QFileDialog* shown = dialog.get();
  // Each newly selected filter resets the default suffix. Using shown as the context object ties
  // the connection's life to the dialog.
  QObject::connect(shown, &QFileDialog::filterSelected, shown,
                   [shown](const QString& f) { shown->setDefaultSuffix(FilterSuffix(f)); });
  return RunFileDialog(*dialog);
}

}  // namespace

void CImagePreView::SetSaveDialogRunner(SaveDialogRunner runner) { SaveRunner() = std::move(runner); }

void CImagePreView::SetFolderSource(FolderSource source) { FolderSourceHook() = std::move(source); }

const QStringList& CImagePreView::ImageExtensions() {
  static const QStringList extensions = {QStringLiteral(".JPG"), QStringLiteral(".BMP"), QStringLiteral(".GIF"),
                                         QStringLiteral("TIF"),  QStringLiteral("TIFF"), QStringLiteral("JPEG"),
                                         QStringLiteral("PNG"),  QStringLiteral("MNG"),  QStringLiteral("TGA"),
                                         QStringLiteral("PCX"),  QStringLiteral("DIB"),  QStringLiteral("WMF"),
                                         QStringLiteral("EMF")};
  return extensions;
}

void CImagePreView::OnBackToFiles() {
  // This does something only when the parent frame implements IViewerHost; otherwise the command
  // is ignored, and OnUpdateBackToFiles disables it for the same reason.
  if (auto* host = dynamic_cast<IViewerHost*>(GetParentFrame())) host->BackToFiles();
}

void CImagePreView::OnUpdateBackToFiles(CCmdUI* pCmdUI) {
  pCmdUI->Enable(dynamic_cast<IViewerHost*>(GetParentFrame()) != nullptr);
}

QString CImagePreView::ListFolder() const {
  // The hook takes precedence over the frame. With neither, the folder is an empty string.
  if (FolderSourceHook()) return FolderSourceHook()();
  if (auto* host = dynamic_cast<IViewerHost*>(GetParentFrame())) return host->CurrentFolder();
  return QString();
}

bool CImagePreView::LoadImageFile(const QString& path) {
  // An extension with no known type code goes to the picture. The result is that load's own
  // success.
  const int code = GetImageTypeFromExt(GetFileExt(path).toUpper());
  if (code == IMAGE_TYPE_UNKNOWN) return m_picture.Load(path);
  return m_image.Load(path, code);
}

void CImagePreView::StepFile(bool next) {
  IViewerFileList* files = GetFileList();
  // Without a document list there is nothing to step through.
  if (!files) return;
  QString path;
  const bool found = next ? files->GetNextFile(ImageExtensions(), ListFolder(), path)
                          : files->GetPrevFile(ImageExtensions(), ListFolder(), path);
  // When there is no neighbouring image, the current one stays as it is.
  if (!found) return;
  // The reset clears both images before the load, and the fit comes after it because it needs the
  // new image's size.
  ResetImage();
  GetDocument()->SetTitle(path);
  LoadImageFile(path);
  FitToWindow();
  update();
}

void CImagePreView::OnPrevFile() { StepFile(false); }

void CImagePreView::OnNextFile() { StepFile(true); }

void CImagePreView::OnUpdatePrevFile(CCmdUI* pCmdUI) {
  IViewerFileList* files = GetFileList();
  // The previous-file command is disabled only at index 0 or when there is no list.
  pCmdUI->Enable(files && files->CurrentFileIndex() != 0);
}

void CImagePreView::OnUpdateNextFile(CCmdUI* pCmdUI) {
  IViewerFileList* files = GetFileList();
  const int current = files ? files->CurrentFileIndex() : 0;
  // Example: with 5 names and current 3, entry 4 is checked against the image extensions; with
  // current 4 the command is disabled. A current of -1 checks entry 0.
  const bool enable = files && current < files->FileNames().size() - 1 && current + 1 >= 0 &&
                      files->MatchesExtension(ImageExtensions(), files->FileNames().at(current + 1));
  pCmdUI->Enable(enable);
}

void CImagePreView::OnSaveAs() {
  const QString filter = QString::fromUtf8("BMP 파일(*.bmp)|*.bmp|GIF 파일(*.gif)|*.gif|JPG 파일(*.jpg)|*.jpg||");
  const QString title = QString::fromUtf8("이미지 저장");
  const QString defExt = QStringLiteral("*.opt");
  // The dialog opens in the folder of the image shown (the document names it), not wherever the
  // program was started.
  const QString shown = GetDocument() ? GetDocument()->GetTitle() : QString();
  // An absolute title gives its own folder; any other title falls back to the list's folder.
  const QString folder = QFileInfo(shown).isAbsolute() ? QFileInfo(shown).absolutePath() : ListFolder();
  // A set hook replaces the modal dialog entirely.
  const QString path = SaveRunner() ? SaveRunner()(nullptr, title, filter, defExt, folder)
                                    : RunSaveFileDialog(nullptr, title, filter, defExt, folder);
  if (path.isEmpty()) return;
  // Only the raster image can be saved. A loaded picture, or nothing at all, gets a message box
  // instead.
  if (!m_image.IsValid()) {
    AfxMessageBox(QString::fromUtf8("죄송합니다. 차후에 지원하겠습니다 !"), MB_OK);
    return;
  }
  // The type follows the extension typed, whatever filter was selected.
  const int code = GetImageTypeFromExt(GetFileExt(path).toUpper());
  // The old file stays whole when the write fails; the user hears of it rather than trusting a
  // file that was never written.
  if (!m_image.Save(path, code))
    AfxMessageBox(QString::fromUtf8("이미지를 저장할 수 없습니다."), MB_OK | MB_ICONEXCLAMATION);
}

bool CImagePreView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
