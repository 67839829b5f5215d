/*
 * Runs one worker thread that waits for the newest requested path, reads it with m_reader, builds
 * display lists with m_prepare and posts the result back to the object's thread. Requests pass
 * through m_strRequest and m_requestTicket under m_lock, and each read gets a fresh shared cancel
 * flag. The ticket counter on the object's thread decides, at delivery, whether a result is still
 * wanted.
 */
#include "browser/preview/DrawingPreviewLoader.h"

#include <exception>

#include "imaging/thumbs/DrawingThumbnail.h"
#include "kit/base/OdError.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "kit/services/OdDbHostAppServices.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/drawing/DrawingReadTask.h"
#include "viewer/services/HostAppServices.h"

CDrawingPreviewLoader::CDrawingPreviewLoader(Reader reader, Done done, Preparer prepare, QObject* parent)
    : QObject(parent), m_reader(std::move(reader)), m_done(std::move(done)), m_prepare(std::move(prepare)) {
  // The thread is started in the constructor body, after every member it uses has been
  // initialised.
  m_thread = std::thread([this] { Run(); });
}

CDrawingPreviewLoader::~CDrawingPreviewLoader() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bQuit = true;
    if (m_cancel) m_cancel->store(true);
  }
  m_wake.notify_all();
  // Setting the quit flag and the cancel flag together ends both the wait and any read in
  // progress, so join returns.
  m_thread.join();
}

void CDrawingPreviewLoader::Load(const QString& path) {
  // Example: Load(a) takes ticket 1, then Load(b) takes ticket 2 and flags a's read. The result
  // for a is dropped in Run if its flag was seen, or else in Deliver, since 1 differs from 2.
  const quint64 ticket = ++m_ticket;
  m_pending = true;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // This overwrites any request the worker has not yet taken, so two quick Loads read only the
    // second path.
    m_strRequest = path;
    m_requestTicket = ticket;
    if (m_cancel) m_cancel->store(true);
  }
  m_wake.notify_all();
}

void CDrawingPreviewLoader::Cancel() {
  ++m_ticket;
  m_pending = false;
  std::lock_guard<std::mutex> lock(m_lock);
  // Setting the ticket to zero drops a request the worker has not taken, and the ticket bump above
  // makes any result already posted stale.
  m_requestTicket = 0;
  if (m_cancel) m_cancel->store(true);
}

void CDrawingPreviewLoader::Run() {
  for (;;) {
    QString path;
    quint64 ticket = 0;
    std::shared_ptr<std::atomic<bool>> cancel;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_wake.wait(lock, [this] { return m_bQuit || m_requestTicket != 0; });
      if (m_bQuit) return;
      path = m_strRequest;
      ticket = m_requestTicket;
      m_requestTicket = 0;
      // The local copy keeps this read's flag alive, whatever flag m_cancel holds later.
      cancel = m_cancel = std::make_shared<std::atomic<bool>>(false);
    }
    OdDbDatabasePtr db;
    // A failed read leaves db null, and a null db is still delivered unless the read was
    // cancelled.
    try {
      db = m_reader(path, cancel.get());
    } catch (const OdError&) {
    } catch (const UserBreak&) {
    } catch (const std::exception&) {
    }
    std::shared_ptr<GsDrawingCache> lists;
    try {
      // Without lists the view makes its own at the first paint: slower, never wrong.
      if (db && m_prepare && !cancel->load()) lists = m_prepare(db.get(), cancel.get());
    } catch (const OdError&) {
    } catch (const UserBreak&) {
    } catch (const std::exception&) {
    }
    if (cancel->load()) continue;  // a newer request (or the end) replaced this one; lists cut short go too
    QMetaObject::invokeMethod(
        this, [this, ticket, path, db, lists] { Deliver(ticket, path, db, lists); }, Qt::QueuedConnection);
  }
}

void CDrawingPreviewLoader::Deliver(quint64 ticket, const QString& path, OdDbDatabasePtr db,
                                    std::shared_ptr<GsDrawingCache> lists) {
  if (ticket != m_ticket) return;  // stale: another file was asked for since
  m_pending = false;
  if (m_done) m_done(path, db, std::move(lists));
}

CDrawingPreviewLoader::Reader CDrawingPreviewLoader::DefaultReader() {
  return [](const QString& path, const std::atomic<bool>* cancel) -> OdDbDatabasePtr {
    // A host of the read's own carries its cancel flag; the drawing then looks its fonts up
    // through the program's services, as the full viewer's drawings do.
    OdDbHostAppServices host;
    host.setCancelFlag(cancel);
    OdDbDatabasePtr db = ReadDrawingForPreview(path, &host, qint64(kDxfMaxFileSize));
    if (db) db->setAppServices(CADwgViewerView::HostServices());
    return db;
  };
}

CDrawingPreviewLoader::Preparer CDrawingPreviewLoader::ActiveLayoutLists() {
  return [](OdDbDatabase* db, const std::atomic<bool>* cancel) { return MakeActiveLayoutLists(db, cancel); };
}
