/*
 * A read-only plain-text history that the command line bar fills and that passes typing on to the
 * prompt. AppendHistory inserts at the end and then scrolls to the bottom, and Lines splits the
 * text back into lines. A key press that would type something is re-sent as a copy to the prompt
 * widget, which also takes the focus. The user can start typing in the history without first
 * clicking the prompt.
 */
#include "viewer/cmdline/CommandHistoryEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

CCommandHistoryEdit::CCommandHistoryEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("106"));
  setUndoRedoEnabled(false);
  // Typing lands in the prompt; the history itself only takes selection and copying.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CCommandHistoryEdit::AppendHistory(const QString& text) {
  QString body = text;
  // Line ends are made single newlines, so "ab\r\n" adds one line and leaves no stray carriage
  // return in the text.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  moveCursor(QTextCursor::End);
  ensureCursorVisible();
  textCursor().insertText(body);
  ScrollToEnd();
}

void CCommandHistoryEdit::ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

QStringList CCommandHistoryEdit::Lines() const {
  QStringList lines = toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
  return lines;
}

void CCommandHistoryEdit::keyPressEvent(QKeyEvent* event) {
  // Escape is swallowed here: it neither reaches the prompt nor the base class.
  if (event->key() == Qt::Key_Escape) return;
  const QString text = event->text();
  const bool types = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                     event->key() == Qt::Key_Backspace ||
                     (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127);
  if (types && m_hPrompt) {
    // What is typed here goes to the prompt, which keeps the focus from now on.
    m_hPrompt->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    QCoreApplication::sendEvent(m_hPrompt, &copy);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}
