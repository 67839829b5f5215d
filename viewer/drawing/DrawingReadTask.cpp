#include "viewer/drawing/DrawingReadTask.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <chrono>
#include <exception>
#include <future>
#include <thread>

#include "fw/AnswerUntil.h"
#include "kit/base/OdError.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/services/HostAppServices.h"

namespace {

// A read this short shows no progress at all.
constexpr auto kQuietRead = std::chrono::milliseconds(100);
constexpr int kReadTickMs = 100;

// While a read runs, the user's input waits: the window must not start another read or go away
// under it. Esc (and closing the window) stops the read.
class CReadInputGate : public QObject {
public:
  explicit CReadInputGate(std::atomic<bool>& stop) : m_stop(stop) { qApp->installEventFilter(this); }
  ~CReadInputGate() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) m_stop = true;
        return true;
      case QEvent::Close:
        m_stop = true;
        event->ignore();
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Drop:
        return true;
      default: return false;
    }
  }

private:
  std::atomic<bool>& m_stop;
};

// The read itself, on the worker: the program's services read with this read's meter, warnings and
// stop flag, then the lists are made.
DrawingReadResult ReadOnWorker(const QString& path, CHostAppServices::ThreadRead& read, const std::atomic<bool>& stop) {
  DrawingReadResult result;
  try {
    OdDbDatabasePtr db =
        CADwgViewerView::HostServices()->readDrawingFileOnThisThread(OdString::fromUtf8(path.toStdString()), read);
    if (!db) return result;
    result.db = db;
    result.outcome = DrawingReadResult::kRead;
    // Without lists the view makes its own at the first paint: slower, never wrong.
    if (!stop.load()) result.lists = MakeActiveLayoutLists(db.get(), &stop);
  } catch (const UserBreak&) {
    result = DrawingReadResult();
    result.outcome = DrawingReadResult::kRefused;
  } catch (const OdError&) {
    result = DrawingReadResult();
  } catch (const std::exception&) {  // out of memory
    result = DrawingReadResult();
  }
  if (stop.load()) {
    result = DrawingReadResult();
    result.outcome = DrawingReadResult::kStopped;
  }
  return result;
}

}  // namespace

std::shared_ptr<GsDrawingCache> MakeActiveLayoutLists(OdDbDatabase* db, const std::atomic<bool>* cancel) {
  OdGiContextForDbDatabase context;
  context.setCancelFlag(cancel);
  context.setDatabase(db);
  context.enableGsModel(true);
  OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
  // Asking the views for their contents makes the lists here.
  if (!OdDbGsManager::setupActiveLayoutViews(device.get(), &context)) return nullptr;
  if (cancel && cancel->load()) return nullptr;
  return context.drawingCache();
}

DrawingReadResult ReadDrawingWhileAnswering(const QString& path, const DrawingReadProgress& progress) {
  std::atomic<bool> stop{false};
  CReadProgressMeter meter;
  std::vector<OdString> warnings;
  CHostAppServices::ThreadRead read;
  read.meter = &meter;
  read.warnings = &warnings;
  read.cancel = &stop;
  std::packaged_task<DrawingReadResult()> task([&] { return ReadOnWorker(path, read, stop); });
  std::future<DrawingReadResult> done = task.get_future();
  std::thread worker(std::move(task));
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && done.wait_for(kQuietRead) != std::future_status::ready) {
    CReadInputGate gate(stop);
    AnswerUntil([&done] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, kReadTickMs,
                [&] {
                  if (!progress) return;
                  const int percent = meter.Percent();
                  if (stop.load())
                    progress(QString::fromUtf8("읽기를 멈추는 중..."), -1);
                  else if (percent >= 0 && percent < 100)
                    progress(QString::fromUtf8("도면을 읽는 중... %1% (Esc: 중지)").arg(percent), percent);
                  else
                    progress(QString::fromUtf8("도면을 준비하는 중... (Esc: 중지)"), -1);
                });
    if (progress) progress(QString(), -1);
  }
  DrawingReadResult result = done.get();
  worker.join();
  // The worker is gone: the warnings it kept are the window's to ask about.
  if (result.outcome != DrawingReadResult::kStopped) result.warnings = std::move(warnings);
  return result;
}
