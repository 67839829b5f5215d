/*
 * Installs a capturing notifier for its own lifetime. The constructor replaces the global notifier
 * with one that records each message and returns the current answer. The destructor restores the
 * message box.
 */
#pragma once

#include <QString>
#include <vector>

#include "fw/Notifier.h"

// For tests: records every message instead of showing it and gives a chosen answer.
class CNotifierCapture {
public:
  struct Message {
    QString text;
    QString caption;
    unsigned type;
  };

  explicit CNotifierCapture(int answer = 1) : m_nAnswer(answer) {
    // The lambda keeps this, so a copy would leave the notifier pointing at the original.
    // SetAnswer changes only the answers to later messages.
    SetNotifier([this](QWidget*, const QString& text, const QString& caption, unsigned type) {
      m_messages.push_back(Message{text, caption, type});
      return m_nAnswer;
    });
  }
  ~CNotifierCapture() { SetNotifier(Notifier()); }
  CNotifierCapture(const CNotifierCapture&) = delete;
  CNotifierCapture& operator=(const CNotifierCapture&) = delete;

  void SetAnswer(int answer) { m_nAnswer = answer; }
  const std::vector<Message>& Messages() const { return m_messages; }
  QString LastText() const { return m_messages.empty() ? QString() : m_messages.back().text; }

private:
  int m_nAnswer;
  std::vector<Message> m_messages;
};
