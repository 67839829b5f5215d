#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "browser/list/ListRefresh.h"
#include "browser/thumbs/ThumbnailBitmap.h"
#include "util/ThreadWork.h"

class CShellListModel;
class CThumbnailCache;
class CThumbnailWorkers;

// One listing's thumbnail work, shared by the workers: a copy of the listed file names taken on
// the user-interface thread, so that no worker ever touches the list itself.
struct ThumbnailJob {
  QString folder;
  QStringList names;
  QList<int> rows;  // the list row of each name when the job started, ascending
  ThumbnailStyle style;
  quint64 generation = 0;

  // The index of names the next worker step makes, each given once: untaken names on the rows
  // on screen first, then the rest in list order; -1 when every name was given.
  int TakeNext();
  // The list rows on screen (inclusive; first > last for none): their cells are made next.
  void SetVisibleRows(int firstRow, int lastRow);

private:
  std::mutex m_lock;
  std::vector<char> m_taken;                   // sized on first use
  int m_cursor = 0;                            // names before it are all taken
  int m_visibleFirst = 0, m_visibleLast = -1;  // indices of names
};

// A thumbnail worker: makes one listed file's thumbnail per step until the list is done or a
// stop is asked for.
class CThumbnailWorker : public CThreadWork {
public:
  explicit CThumbnailWorker(CThumbnailWorkers* owner) : m_pOwner(owner) {}
  ~CThumbnailWorker() override;

  int Run() override;

  QString m_strFolder;                  // set before each start
  CThumbnailWorkers* m_pOwner;          // the list's worker set, for the whole life
  std::shared_ptr<ThumbnailJob> m_job;  // set before each start
};

// The list's three thumbnail workers. Results come back to the user-interface thread by queued
// calls that name the file and carry the listing's generation; a result of an older listing, or
// of a file no longer listed, is dropped.
class CThumbnailWorkers : public QObject, public IThumbnailWorkers {
  Q_OBJECT
public:
  static constexpr int kWorkerCount = 3;

  // model: the list whose rows get the thumbnails; cache: null for the process-wide one.
  explicit CThumbnailWorkers(CShellListModel* model, CThumbnailCache* cache = nullptr, QObject* parent = nullptr);
  ~CThumbnailWorkers() override;

  // Sets every running worker's stop flag, then waits for each (they never wait for this thread).
  void StopAll() override;
  // Starts the workers over the model's files (not its folders) at the list's cell size.
  void Start(const QString& folder) override;
  // The same at an explicit cell style (tests, and callers that know it).
  void StartWithStyle(const QString& folder, const ThumbnailStyle& style);

  // The list rows on screen changed (scrolling, resizing): their cells are made first.
  void SetVisibleRows(int firstRow, int lastRow);

  // Waits until every worker has ended on its own (the list is done); asks none to stop.
  void WaitForIdle();
  bool IsBusy() const;

  // One step of a worker: true when there is nothing more to do (list done, or a stop).
  bool MakeNextThumbnail(const QString& folder, CThumbnailWorker* worker);

  CThumbnailWorker* Worker(int i) const { return m_pWorkers[size_t(i)].get(); }
  CThumbnailCache* Cache() const { return m_pCache; }
  // The drawing renderer the workers use (tests give one that never ends on its own).
  void SetDrawingRenderer(DrawingRenderer render) { m_renderDrawing = std::move(render); }
  quint64 Generation() const { return m_generation; }
  // Results placed in the list and results dropped as stale, since construction.
  int DeliveredCount() const { return m_nDelivered; }
  int DroppedCount() const { return m_nDropped; }

signals:
  void thumbnailPlaced(const QString& name);

private:
  bool AnyStopSet() const;
  void Deliver(quint64 generation, const QString& name, const QImage& image);

  CShellListModel* m_pModel;
  CThumbnailCache* m_pCache;
  DrawingRenderer m_renderDrawing;      // set before the workers start
  std::shared_ptr<ThumbnailJob> m_job;  // the running listing's job (user-interface thread)
  int m_visibleFirst = 0, m_visibleLast = -1;
  std::array<std::unique_ptr<CThumbnailWorker>, kWorkerCount> m_pWorkers;
  quint64 m_generation = 0;  // user-interface thread only
  int m_nDelivered = 0;
  int m_nDropped = 0;
};
