#include "browser/thumbs/ThumbnailWorker.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <thread>

#include "browser/list/ListTexts.h"
#include "browser/list/ShellListModel.h"
#include "browser/list/ShellListView.h"
#include "browser/thumbs/ThumbnailCache.h"

CThumbnailWorker::~CThumbnailWorker() = default;

int ThumbnailJob::TakeNext() {
  std::lock_guard<std::mutex> lock(m_lock);
  const int n = int(names.size());
  if (m_taken.size() != size_t(n)) m_taken.assign(size_t(n), 0);
  for (int i = std::max(0, m_visibleFirst); i <= std::min(m_visibleLast, n - 1); ++i) {
    if (!m_taken[size_t(i)]) {
      m_taken[size_t(i)] = 1;
      return i;
    }
  }
  while (m_cursor < n && m_taken[size_t(m_cursor)]) ++m_cursor;
  if (m_cursor >= n) return -1;
  m_taken[size_t(m_cursor)] = 1;
  return m_cursor++;
}

void ThumbnailJob::SetVisibleRows(int firstRow, int lastRow) {
  // Names are in row order: the visible ones are those whose row lies in the range.
  const auto first = std::lower_bound(rows.begin(), rows.end(), firstRow);
  const auto end = std::upper_bound(rows.begin(), rows.end(), lastRow);
  std::lock_guard<std::mutex> lock(m_lock);
  m_visibleFirst = int(first - rows.begin());
  m_visibleLast = int(end - rows.begin()) - 1;
}

int CThumbnailWorker::Run() {
  const QString folder = m_strFolder;
  while (!m_pOwner->MakeNextThumbnail(folder, this)) std::this_thread::yield();
  std::this_thread::yield();
  return 0;
}

CThumbnailWorkers::CThumbnailWorkers(CShellListModel* model, CThumbnailCache* cache, QObject* parent)
    : QObject(parent), m_pModel(model), m_pCache(cache ? cache : &CThumbnailCache::Shared()) {
  for (auto& worker : m_pWorkers) worker = std::make_unique<CThumbnailWorker>(this);
}

CThumbnailWorkers::~CThumbnailWorkers() { StopAll(); }

void CThumbnailWorkers::StopAll() {
  ++m_generation;  // whatever is still queued from the old listing is stale now
  for (auto& worker : m_pWorkers) {
    if (worker->IsRunning()) worker->SetStopFlag(true);
  }
  for (auto& worker : m_pWorkers) worker->WaitForEnd();
}

void CThumbnailWorkers::SetVisibleRows(int firstRow, int lastRow) {
  m_visibleFirst = firstRow;
  m_visibleLast = lastRow;
  if (m_job) m_job->SetVisibleRows(firstRow, lastRow);
}

void CThumbnailWorkers::WaitForIdle() {
  for (auto& worker : m_pWorkers) worker->WaitForEnd();
}

bool CThumbnailWorkers::IsBusy() const {
  for (const auto& worker : m_pWorkers) {
    if (worker->IsRunning()) return true;
  }
  return false;
}

void CThumbnailWorkers::Start(const QString& folder) {
  // Made at the pixels of the screen the list is on.
  const auto* list = qobject_cast<const QWidget*>(parent());
  const double ratio = list ? list->devicePixelRatioF() : qApp->devicePixelRatio();
  StartWithStyle(folder, CurrentThumbnailStyle(GetThumbnailCellSize(), ratio));
}

void CThumbnailWorkers::StartWithStyle(const QString& folder, const ThumbnailStyle& style) {
  StopAll();
  auto job = std::make_shared<ThumbnailJob>();
  job->folder = folder;
  job->style = style;
  job->generation = ++m_generation;
  if (m_pModel) {
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
      const ShellListRow& r = m_pModel->Row(row);
      if (!r.isFolder) {
        job->names.append(r.name);
        job->rows.append(row);
      }
    }
  }
  job->SetVisibleRows(m_visibleFirst, m_visibleLast);
  m_job = job;
  // Every flag is cleared before any worker starts, so that no step sees a sibling's old stop.
  for (auto& worker : m_pWorkers) {
    worker->SetStopFlag(false);
    worker->m_strFolder = folder;
    worker->m_job = job;
  }
  for (auto& worker : m_pWorkers) worker->Start(nullptr, 0);
}

bool CThumbnailWorkers::AnyStopSet() const {
  for (const auto& worker : m_pWorkers) {
    if (worker->GetStopFlag()) return true;
  }
  return false;
}

bool CThumbnailWorkers::MakeNextThumbnail(const QString& folder, CThumbnailWorker* worker) {
  const std::shared_ptr<ThumbnailJob> job = worker->m_job;
  if (!job) return true;
  const int i = job->TakeNext();
  if (i < 0) return true;
  if (AnyStopSet()) return true;
  try {
    const QString name = job->names[i];
    const QString path = JoinFolderPath(folder, name);
    const QSize cell = ThumbnailPixels(job->style);
    // Taken before the file is read: a change while it is read then makes it again next time.
    // Pictures for a scaled screen are kept apart from those of an unscaled one.
    QString key = CThumbnailCache::KeyOf(path);
    if (!key.isEmpty() && job->style.ratio != 1.0) key += QStringLiteral("\t@%1").arg(job->style.ratio);
    QImage bitmap;
    // A stored thumbnail of another cell size (the size changed without a reset) is made again.
    if (key.isEmpty() || !m_pCache->Load(bitmap, key) || (!bitmap.isNull() && bitmap.size() != cell)) {
      bitmap = MakeThumbnail(path, job->style, &worker->m_bStop, m_renderDrawing).image;
      if (!bitmap.isNull() && !key.isEmpty()) m_pCache->Append(bitmap, key);
    }
    if (bitmap.isNull()) return false;
    const QImage mask = MakeThumbnailMask(bitmap, cell.width(), cell.height(), job->style.face);
    if (AnyStopSet()) return true;
    QImage shown = ApplyThumbnailMask(bitmap, mask);
    shown.setDevicePixelRatio(job->style.ratio);  // the list lays it out in cell pixels
    const quint64 generation = job->generation;
    QMetaObject::invokeMethod(
        this, [this, generation, name, shown] { Deliver(generation, name, shown); }, Qt::QueuedConnection);
  } catch (const std::exception&) {
    // The item keeps its icon; the worker goes on with the next one.
  }
  return false;
}

void CThumbnailWorkers::Deliver(quint64 generation, const QString& name, const QImage& image) {
  const int row = m_pModel ? m_pModel->RowOfName(name) : -1;
  if (generation != m_generation || row < 0) {
    ++m_nDropped;
    return;
  }
  m_pModel->SetThumbnail(row, QPixmap::fromImage(image));
  ++m_nDelivered;
  emit thumbnailPlaced(name);
}
