#include "util/ThreadWork.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

// Marks a running thread; the std::thread itself is detached, as the worker outlives no owner wait.
class CWinThread {};

CThreadWork::CThreadWork() = default;

CThreadWork::~CThreadWork() {
  if (m_pThread.load() != nullptr) {
#ifndef NDEBUG
    std::fputs("CThreadWork: *** Warning:deleteing active thread! ***\n", stderr);
#endif
    WaitForEnd();
  }
}

void CThreadWork::WaitForEnd() const {
  while (m_pThread.load() != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool CThreadWork::Start(CThreadNotifyTarget* pOwner, unsigned nNotifyMsg) {
  // A second thread on the same object would share its fields.
  if (m_pThread.load() != nullptr) return false;
  m_hNotifyWnd = pOwner;
  m_nNotifyMsg = nNotifyMsg;
  m_bStop.store(false);
  m_nExitCode = 0;
  // Publish the thread before it runs: a short Run could otherwise clear m_pThread before Start
  // stored it, and the owner would wait for ever.
  auto* thread = new CWinThread;
  m_pThread.store(thread);
  try {
    std::thread(&CThreadWork::ThreadProc, this).detach();
  } catch (const std::system_error&) {
    m_pThread.store(nullptr);
    delete thread;
    return false;
  }
  return true;
}

unsigned CThreadWork::ThreadProc(void* pParam) {
  auto* self = static_cast<CThreadWork*>(pParam);
  const int result = self->Run();
  self->m_nExitCode = result;
  const bool autoDelete = self->m_bAutoDelete;
  CWinThread* thread = self->m_pThread.load();
  // Last access to an object we do not delete: the owner may destroy it once it sees null.
  self->m_pThread.store(nullptr);
  if (autoDelete) delete self;
  delete thread;
  return static_cast<unsigned>(result);
}

void CThreadWork::PostNotify(std::uintptr_t wParam, std::intptr_t lParam) {
  if (!m_hNotifyWnd || m_nNotifyMsg == 0) return;
  CThreadNotice notice;
  notice.msg = m_nNotifyMsg;
  notice.wParam = wParam;
  notice.lParam = lParam;
  m_hNotifyWnd->PostNotice(std::move(notice));
}

void CThreadWork::PostNotifyText(std::uintptr_t wParam, const char* pszText) {
  m_strNotifyText = pszText ? pszText : "";
  if (!m_hNotifyWnd || m_nNotifyMsg == 0) return;
  CThreadNotice notice;
  notice.msg = m_nNotifyMsg;
  notice.wParam = wParam;
  notice.hasText = true;
  notice.text = m_strNotifyText;
  m_hNotifyWnd->PostNotice(std::move(notice));
}
