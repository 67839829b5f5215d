#include "uikit/FileDialogs.h"

#include <algorithm>

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

constexpr int kSizeColumn = 1, kDateColumn = 3;

// Qt's file model writes sizes and dates in the system's locale (the C locale on many desktops:
// "1 bytes", "7 Mar 2026 14:05:00"); the program's own locale writes them as its other texts do.
class CLocalFileTextsModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) {
      const QDateTime time = files->lastModified(source);
      if (time.isValid()) return QLocale().toString(time, QLocale::ShortFormat);
    } else if (index.column() == kSizeColumn && !files->isDir(source)) {
      return QLocale().formattedDataSize(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Qt sizes the detail view's date column for its own short English date; a date of this locale
// can be longer. Whenever the list changes size, the date column gets the room of the longest date,
// and where the columns then run past the list, the name column gives up the difference (down to
// half its size), so the whole date shows.
class CDateColumnFitter : public QObject {
public:
  explicit CDateColumnFitter(QTreeView* view) : QObject(view), m_pView(view) {
    view->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == m_pView->viewport()) Fit();
    return false;
  }

private:
  void Fit() {
    QHeaderView* header = m_pView->header();
    if (header->count() <= kDateColumn) return;
    const QFontMetrics metrics = m_pView->fontMetrics();
    const QString longest = QLocale().toString(QDateTime(QDate(2088, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    // The item's margins on both sides, and room for digits wider than the sample's.
    const int needs = metrics.horizontalAdvance(longest) +
                      4 * (m_pView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pView) + 1) +
                      metrics.horizontalAdvance(QLatin1Char('0'));
    if (header->sectionSize(kDateColumn) < needs) header->resizeSection(kDateColumn, needs);
    int shown = 0;
    for (int column = 0; column <= kDateColumn; ++column) shown += header->sectionSize(column);
    const int lacks = shown - m_pView->viewport()->width();
    if (lacks <= 0) return;
    const int name = header->sectionSize(0);
    if (!m_nFullName) m_nFullName = name;
    header->resizeSection(0, std::max(m_nFullName / 2, name - lacks));
  }

  QTreeView* m_pView;
  int m_nFullName = 0;
};

}  // namespace

std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter) {
  auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
  // Only Qt's own dialog takes the model; a desktop's native dialog speaks the desktop's language.
  dialog->setProxyModel(new CLocalFileTextsModel(dialog.get()));
  if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) new CDateColumnFitter(view);
  return dialog;
}

QString RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  auto dialog = CreateFileDialog(parent, caption, folder, filter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(*dialog);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter) {
  auto dialog = CreateFileDialog(parent, caption, proposed, filter);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(*dialog);
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& folder) {
  auto dialog = CreateFileDialog(parent, caption, folder);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return RunFileDialog(*dialog);
}
