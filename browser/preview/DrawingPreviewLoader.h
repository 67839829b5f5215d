#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "kit/db/OdDbDatabase.h"
#include "kit/gs/OdGiContextForDbDatabase.h"

// Reads drawings for the preview pane on a worker thread, so that a selection never waits for a
// drawing: the newest request wins, an older read still running is asked to stop (its reader
// polls the flag) and its result is dropped. The worker also makes the display lists the pane
// will draw, so that its first paint only draws. Results come back on the object's thread.
class CDrawingPreviewLoader : public QObject {
  Q_OBJECT
public:
  // Reads one file; polls cancel and may give up (null, or UserBreak). Runs on the worker.
  using Reader = std::function<OdDbDatabasePtr(const QString& path, const std::atomic<bool>* cancel)>;
  // Makes the display lists of a drawing read; polls cancel. Runs on the worker.
  using Preparer = std::function<std::shared_ptr<GsDrawingCache>(OdDbDatabase* db, const std::atomic<bool>* cancel)>;
  // Gets the drawing read (null when the file could not be read) and its lists (null when none
  // were made), on the object's thread.
  using Done = std::function<void(const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache> lists)>;

  CDrawingPreviewLoader(Reader reader, Done done, Preparer prepare = ActiveLayoutLists(), QObject* parent = nullptr);
  // Cancels what is being read and waits for the worker.
  ~CDrawingPreviewLoader() override;

  // Reads path; whatever was asked before is cancelled.
  void Load(const QString& path);
  // Cancels the pending read; nothing will be delivered.
  void Cancel();
  // A read asked for and not yet delivered.
  bool IsPending() const { return m_pending; }

  // The kit's reader of the program (the application's services, files up to 1 GiB).
  static Reader DefaultReader();
  // The lists of the drawing's active layout, made as the drawing view sets its views up.
  static Preparer ActiveLayoutLists();

private:
  void Run();
  void Deliver(quint64 ticket, const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache> lists);

  Reader m_reader;
  Done m_done;
  Preparer m_prepare;
  std::mutex m_lock;
  std::condition_variable m_wake;
  QString m_strRequest;                         // under m_lock
  quint64 m_requestTicket = 0;                  // under m_lock; 0: nothing asked
  std::shared_ptr<std::atomic<bool>> m_cancel;  // the read in progress; under m_lock
  bool m_bQuit = false;                         // under m_lock
  quint64 m_ticket = 0;                         // the newest ticket (this object's thread)
  bool m_pending = false;
  std::thread m_thread;
};
