/*
 * Runs a one-line command prompt whose text is the prompt followed by what the user types, with
 * m_nPromptLength marking where input starts. Keys and mouse clicks are kept from putting the
 * caret inside the prompt. Enter or Space read the upper-cased word after the prompt and match it
 * by prefix against the command table. A matched word is echoed to the history and its id posted;
 * ZOOM instead enters option mode with m_strPending set, and the answer to the second prompt posts
 * the option's id. Escape echoes a cancel line and restores the default prompt.
 */
#include "viewer/cmdline/CommandPromptEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "viewer/cmdline/CommandHistoryEdit.h"
#include "viewer/cmdline/CommandTable.h"

namespace {

const QString kZoom = QStringLiteral("ZOOM");

}  // namespace

CCommandPromptEdit::CCommandPromptEdit(QWidget* parent) : QLineEdit(parent) { setObjectName(QStringLiteral("107")); }

QString CCommandPromptEdit::DefaultPrompt() { return QString::fromUtf8("명령줄 : "); }

QString CCommandPromptEdit::ZoomOptionPrompt() {
  return QString::fromUtf8("명령줄 : (Window, All, Extend, In, Out) [Window] ? ");
}

// The state argument is not used; a non-empty text keeps the current option mode, which is why
// RunCommand sets the mode before passing the option prompt.
void CCommandPromptEdit::SetPrompt(const QString& text, int) {
  if (text.isEmpty()) {
    m_strPrompt = DefaultPrompt();
    m_nOptionMode = 0;
  } else {
    m_strPrompt = text;
  }
  m_nPromptLength = static_cast<int>(m_strPrompt.size());
  setText(m_strPrompt);
  end(false);
}

void CCommandPromptEdit::EchoToHistory(const QString& text) {
  const QString line = m_strPrompt + text + QStringLiteral("\r\n");
  if (m_historySink)
    m_historySink(line);
  else if (m_pHistory)
    m_pHistory->AppendHistory(line);
}

void CCommandPromptEdit::Post(unsigned id) {
  if (m_commandSink) m_commandSink(id);
}

bool CCommandPromptEdit::ReadInput(QString& word) const {
  const QString all = text();
  // If part of the prompt itself was deleted, no word is read.
  if (all.size() < m_nPromptLength) return false;
  // With a 6-character prompt followed by " zo", the word is "ZO"; leading spaces go, such as one
  // left behind by the Space key.
  word = all.toUpper().mid(m_nPromptLength);
  qsizetype lead = 0;
  while (lead < word.size() && word.at(lead).isSpace()) ++lead;
  word.remove(0, lead);
  return true;
}

void CCommandPromptEdit::RunCommand() {
  QString word;
  // An empty word (Enter on a bare prompt) does nothing, as MatchCommandWord would otherwise pick
  // the table's first entry.
  if (!ReadInput(word) || word.isEmpty()) return;
  const std::span<const CommandWord> words = CommandWords();
  const int index = MatchCommandWord(words, word);
  if (index < 0) {
    SetPrompt(QString(), 0);
    m_strPending.clear();
    EchoToHistory(QString::fromUtf8("존재하지 않는 명령입니다."));
    return;
  }
  const CommandWord& entry = words[static_cast<size_t>(index)];
  EchoToHistory(QString::fromLatin1(entry.word));
  // Id 0 marks a word that asks for an option; in the table only ZOOM has it, so the pending
  // command set below is always ZOOM.
  if (entry.id != 0) {
    Post(entry.id);
    SetPrompt(QString(), 0);
    m_strPending.clear();
    return;
  }
  m_nOptionMode = 1;
  m_strPending = kZoom;
  SetPrompt(ZoomOptionPrompt(), 0);
}

void CCommandPromptEdit::RunZoomOption() {
  QString word;
  if (!ReadInput(word)) return;
  if (m_strPending != kZoom) {
    SetPrompt(QString(), 0);
    m_nOptionMode = 0;
    m_strPending.clear();
    return;
  }
  const std::span<const CommandWord> options = ZoomOptions();
  // An empty answer matches the first option, WINDOW, so Enter alone takes the bracketed default.
  const int index = MatchCommandWord(options, word);
  if (index < 0) return;  // the option prompt stays
  const CommandWord& option = options[static_cast<size_t>(index)];
  // Window is the default answer and goes without an echo.
  if (index != 0) EchoToHistory(QString::fromLatin1(option.word));
  Post(option.id);
  m_nOptionMode = 0;
  SetPrompt(QString(), 0);
  m_strPending.clear();
}

void CCommandPromptEdit::OnKey(int ch) {
  switch (ch) {
    case 27:
      EchoToHistory(QString::fromUtf8("* 취소 *"));
      m_strPending.clear();
      SetPrompt(QString(), 0);
      return;
    case 8:
    case 36:
    case 37:
      // While nothing follows the prompt these codes are dropped, so the prompt cannot be erased.
      if (text().size() <= m_strPrompt.size()) return;
      break;
    case 13:
    case 32:
      if (m_nOptionMode)
        RunZoomOption();
      else
        RunCommand();
      return;
    default: break;
  }
  if (ch == 8) {
    // Code 8 erases one character, unless the caret first had to be moved out of the prompt.
    if (!KeepCaretOutOfPrompt(cursorPosition())) backspace();
  } else if (ch > 0 && ch <= 0xFFFF) {
    insert(QString(QChar(static_cast<char16_t>(ch))));
  }
}

bool CCommandPromptEdit::KeepCaretOutOfPrompt(int position) {
  // A caret exactly at the prompt's end counts as inside: with a 6-character prompt and the caret
  // at 6, the caret stays at 6 and a backspace is skipped. A selection that reaches into the
  // prompt counts too.
  const bool inside = position <= m_nPromptLength || (hasSelectedText() && selectionStart() < m_nPromptLength);
  if (inside) setCursorPosition(m_nPromptLength);
  return inside;
}

void CCommandPromptEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: OnKey(27); return;
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
      if (text().size() <= m_strPrompt.size()) return;
      if (event->key() == Qt::Key_Home) {
        setCursorPosition(m_nPromptLength);
        return;
      }
      // Up skips the caret check and goes on to the line edit once text follows the prompt.
      if (event->key() != Qt::Key_Up && KeepCaretOutOfPrompt(cursorPosition())) return;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnKey(13); return;
    case Qt::Key_Space:
      // The command runs first; the space then lands behind the new prompt, where reading the
      // input skips it.
      OnKey(32);
      break;
    default: break;
  }
  QLineEdit::keyPressEvent(event);
}

void CCommandPromptEdit::mousePressEvent(QMouseEvent* event) {
  // A click on the prompt only focuses and puts the caret at input start; a click in the input
  // goes to the line edit.
  if (cursorPositionAt(event->position().toPoint()) < m_nPromptLength) {
    setFocus(Qt::MouseFocusReason);
    setCursorPosition(m_nPromptLength);
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void CCommandPromptEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (cursorPositionAt(event->position().toPoint()) < m_nPromptLength) {
    setCursorPosition(m_nPromptLength);
    return;
  }
  QLineEdit::mouseDoubleClickEvent(event);
}
