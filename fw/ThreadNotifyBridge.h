#pragma once

#include <QObject>
#include <functional>

#include "util/ThreadWork.h"

// Delivers a worker's notifications on the thread that owns the bridge (the user-interface
// thread), in the order they were posted. Stop the workers before the bridge goes away.
class CThreadNotifyBridge : public QObject, public CThreadNotifyTarget {
  Q_OBJECT
public:
  using Handler = std::function<void(const CThreadNotice& notice)>;
  explicit CThreadNotifyBridge(Handler handler, QObject* parent = nullptr);

  void PostNotice(CThreadNotice notice) override;

private:
  Handler m_handler;
};
