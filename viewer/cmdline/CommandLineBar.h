#pragma once

#include <QFont>
#include <QPointer>
#include <functional>

#include "uikit/KvSizingControlBar.h"

class CCommandHistoryEdit;
class CCommandPromptEdit;
class QScrollBar;

// The docked "Command" bar of a drawing: a history above a one-line prompt. Words typed into the
// prompt (or into the drawing view, which forwards its characters here) post menu commands to
// the main window, from where they reach the active view.
class CCommandLineBar : public CKvSizingControlBar {
  Q_OBJECT
public:
  explicit CCommandLineBar(QWidget* parent = nullptr);
  ~CCommandLineBar() override;

  // The history's first line.
  static QString BannerLine();

  // A character typed elsewhere (the drawing view): handled as the prompt's key.
  void ForwardChar(int ch);
  // Lays the children out in a client area of that size.
  void OnSize(int cx, int cy);

  CCommandHistoryEdit* History() const { return m_pHistory; }
  CCommandPromptEdit* Prompt() const { return m_pPrompt; }

  // Where echoed lines go; unset, straight into this bar's history. The frame routes them
  // through its own door.
  void SetHistoryAppender(std::function<void(const QString& line)> appender);
  // Where commands are posted; unset, the application's main window.
  void SetCommandTarget(QObject* target) { m_pCommandTarget = target; }

protected:
  int OnCreate() override;

private:
  CCommandHistoryEdit* m_pHistory = nullptr;
  CCommandPromptEdit* m_pPrompt = nullptr;
  QScrollBar* m_pScrollBar = nullptr;
  QFont m_font;
  QPointer<QObject> m_pCommandTarget;
};
