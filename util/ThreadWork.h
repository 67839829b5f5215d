#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Where a worker's notifications go. Post must be safe to call from any thread and must not wait
// for the receiver (the Qt side queues the call onto its own thread).
struct CThreadNotice {
  unsigned msg = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  bool hasText = false;
  std::string text;  // a copy of the posted text, so the receiver never reads the worker's buffer
};

class CThreadNotifyTarget {
public:
  virtual ~CThreadNotifyTarget() = default;
  virtual void PostNotice(CThreadNotice notice) = 0;
};

// The thread that runs a worker's routine; it belongs to the worker's own thread, which deletes it.
class CWinThread;

// Base of every background worker: Run() executes on a thread of its own. Stopping is cooperative:
// the owner sets the stop flag and waits until m_pThread is null. The base destructor waits too,
// but by then the derived part is gone: owners stop and wait before they delete a worker.
class CThreadWork {
public:
  CThreadWork();
  virtual ~CThreadWork();

  CThreadWork(const CThreadWork&) = delete;
  CThreadWork& operator=(const CThreadWork&) = delete;

  virtual int Run() = 0;
  // Fails (false) when the thread cannot be made, and when this worker's thread still runs.
  virtual bool Start(CThreadNotifyTarget* pOwner, unsigned nNotifyMsg);
  virtual void SetStopFlag(bool bStop) { m_bStop.store(bStop); }
  virtual bool GetStopFlag() { return m_bStop.load(); }

  void PostNotify(std::uintptr_t wParam, std::intptr_t lParam);
  void PostNotifyText(std::uintptr_t wParam, const char* pszText);

  bool IsRunning() const { return m_pThread.load() != nullptr; }
  // Blocks until the thread has ended (does not ask it to stop).
  void WaitForEnd() const;

  static unsigned ThreadProc(void* pParam);

  // Set by Start, cleared by the thread itself as the last thing it does with this object.
  std::atomic<CWinThread*> m_pThread{nullptr};
  // Set by the owner before Start: the thread deletes the worker after Run returns.
  bool m_bAutoDelete = false;
  CThreadNotifyTarget* m_hNotifyWnd = nullptr;
  unsigned m_nNotifyMsg = 0;
  // Written by the worker before it clears m_pThread; read it once m_pThread is null.
  int m_nExitCode = 0;
  // The text of the last PostNotifyText (worker thread only).
  std::string m_strNotifyText;
  std::atomic<bool> m_bStop{false};
};
