#include "uikit/FileDialogs.h"

#include <algorithm>

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;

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

// Qt sizes the detail view's size, type and date columns for its own short English texts ("455
// bytes", "mp3Folder", "7/3/26 2:05 PM"); the texts of this locale can be longer ("455 바이트",
// "AutoCAD 그림"). Whenever the list changes size or lists other files, each of those columns gets
// the room of its longest text (a type at most a third of the list), and where the columns then run
// past the list, the name column gives up the difference (down to half its size), so every size,
// type and date shows whole.
class CDetailColumnFitter : public QObject {
public:
  explicit CDetailColumnFitter(QTreeView* view) : QObject(view), m_pView(view) {
    view->viewport()->installEventFilter(this);
    // The model reads a folder's entries and their types a few at a time: one fit after each batch.
    if (QAbstractItemModel* model = view->model()) {
      connect(model, &QAbstractItemModel::rowsInserted, this, &CDetailColumnFitter::FitSoon);
      connect(model, &QAbstractItemModel::dataChanged, this, &CDetailColumnFitter::FitSoon);
      connect(model, &QAbstractItemModel::layoutChanged, this, &CDetailColumnFitter::FitSoon);
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == m_pView->viewport()) Fit();
    return false;
  }

private:
  void FitSoon() {
    if (m_bFitSoon) return;
    m_bFitSoon = true;
    QTimer::singleShot(0, this, [this] {
      m_bFitSoon = false;
      Fit();
    });
  }

  // The type texts of the entries listed (as many as a list shows at once, and more).
  QStringList ListedTypes() const {
    QStringList types;
    const QAbstractItemModel* model = m_pView->model();
    if (!model) return types;
    const QModelIndex root = m_pView->rootIndex();
    const int rows = std::min(model->rowCount(root), 2000);
    for (int row = 0; row < rows; ++row) types << model->index(row, kTypeColumn, root).data().toString();
    return types;
  }

  // The room a column needs for the widest of its texts: the item's margins on both sides, and
  // room for digits wider than the samples'.
  int Needs(const QStringList& texts) const {
    const QFontMetrics metrics = m_pView->fontMetrics();
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest + 4 * (m_pView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pView) + 1) +
           metrics.horizontalAdvance(QLatin1Char('0'));
  }

  void Fit() {
    QHeaderView* header = m_pView->header();
    if (header->count() <= kDateColumn) return;
    const QLocale locale;
    // The longest text of each unit, up to where the next unit takes over.
    QStringList sizes;
    for (qint64 unit = 1; unit <= (qint64(1) << 40); unit *= 1024) sizes << locale.formattedDataSize(unit * 1024 - 1);
    const QString date = locale.toString(QDateTime(QDate(2088, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    const int types = std::min(Needs(ListedTypes()), m_pView->viewport()->width() / 3);
    const struct {
      int column, needs;
    } fits[] = {{kSizeColumn, Needs(sizes)}, {kTypeColumn, types}, {kDateColumn, Needs({date})}};
    for (const auto& fit : fits)
      if (header->sectionSize(fit.column) < fit.needs) header->resizeSection(fit.column, fit.needs);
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
  bool m_bFitSoon = false;
};

}  // namespace

std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter) {
  auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
  // Only Qt's own dialog takes the model; a desktop's native dialog speaks the desktop's language.
  dialog->setProxyModel(new CLocalFileTextsModel(dialog.get()));
  if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) new CDetailColumnFitter(view);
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
