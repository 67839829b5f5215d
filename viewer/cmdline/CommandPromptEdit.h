#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

class CCommandHistoryEdit;

// The command line's input: a prompt the caret cannot enter, then the typed word. Enter or Space
// runs the word; ZOOM asks for its option on a second prompt; ESC cancels.
class CCommandPromptEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit CCommandPromptEdit(QWidget* parent = nullptr);

  static QString DefaultPrompt();
  static QString ZoomOptionPrompt();

  // An empty text restores the default prompt and leaves the option mode.
  void SetPrompt(const QString& text, int state);
  // The one entry for the keys the prompt acts on (characters, 8, 13, 27, 32).
  void OnKey(int ch);
  void RunCommand();
  void RunZoomOption();
  void EchoToHistory(const QString& text);

  const QString& PromptText() const { return m_strPrompt; }
  int OptionMode() const { return m_nOptionMode; }
  const QString& PendingCommand() const { return m_strPending; }

  // Where history lines and commands go; the bar sets both.
  std::function<void(const QString& line)> m_historySink;
  std::function<void(unsigned id)> m_commandSink;
  CCommandHistoryEdit* m_pHistory = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  // The upper-cased word after the prompt; false when the text is shorter than the prompt.
  bool ReadInput(QString& word) const;
  void Post(unsigned id);
  // Puts the caret behind the prompt when it would land inside it; true when it did.
  bool KeepCaretOutOfPrompt(int position);

  QString m_strPrompt;
  int m_nOptionMode = 0;
  int m_nPromptLength = 0;
  QString m_strPending;
};
