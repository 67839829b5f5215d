#pragma once

#include <QPlainTextEdit>
#include <QPointer>

// The command line's history: what was typed and answered, one line each. Typing into it types
// into the prompt.
class CCommandHistoryEdit : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit CCommandHistoryEdit(QWidget* parent = nullptr);

  // Adds text at the end (not undoable) and scrolls so that the new lines show. "\r\n" ends a line.
  void AppendHistory(const QString& text);
  void ScrollToEnd();
  // The lines of the history, without their line ends.
  QStringList Lines() const;

  QPointer<QWidget> m_hPrompt;  // the prompt edit, set by the bar

protected:
  void keyPressEvent(QKeyEvent* event) override;
};
