/*
 * Tests the command-line bar, which holds a history above a one-line prompt that always starts
 * with a fixed prompt text. Characters arrive either through ForwardChar or as key events in the
 * prompt or the history. Enter, carriage return or space ends a word, which is looked up by prefix
 * in a command table. A match posts a CCommandEvent to the object given to SetCommandTarget and
 * echoes the full upper-case name on a history line. ZOOM instead switches the prompt into an
 * option mode, and the option's answer posts the command. Because commands are posted rather than
 * sent, posted() runs the event loop before reading them.
 */
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "uikit/CommandEvent.h"
#include "viewer/cmdline/CommandHistoryEdit.h"
#include "viewer/cmdline/CommandLineBar.h"
#include "viewer/cmdline/CommandPromptEdit.h"

namespace {

// Stands in for the main window: records the commands posted to it.
class CommandRecorder : public QObject {
public:
  // Only command events are counted; every other event goes on to QObject::event, so the recorder
  // still behaves as an ordinary object.
  bool event(QEvent* e) override {
    if (e->type() != CCommandEvent::EventType()) return QObject::event(e);
    ids.push_back(static_cast<CCommandEvent*>(e)->m_nID);
    return true;
  }
  // Command ids in the order they were delivered; tests clear this between cases.
  std::vector<unsigned> ids;
};

// Every input line begins with this text, and neither the caret nor Backspace can move into it.
const QString kPrompt = QString::fromUtf8("명령줄 : ");
// Option prompt for ZOOM; an empty answer posts the same command as "w", the bracketed default.
const QString kOptionPrompt = QString::fromUtf8("명령줄 : (Window, All, Extend, In, Out) [Window] ? ");

class CommandLine : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets a fresh bar: Create must succeed, and commands are routed to the recorder
    // before anything is typed.
    ASSERT_TRUE(bar.Create(QStringLiteral("Command"), nullptr, QSize(100, 100), true, 0, 0x8000));
    bar.SetCommandTarget(&target);
    bar.resize(300, 120);
    bar.show();
  }

  // Characters as the drawing view forwards them.
  void forward(const char* text) {
    // Casting through unsigned char keeps bytes above 127 from widening to negative codes.
    for (const char* c = text; *c; ++c) bar.ForwardChar(static_cast<unsigned char>(*c));
  }
  std::vector<unsigned> posted() {
    // Posted command events are only delivered here, so ids is complete after this call.
    QCoreApplication::processEvents();
    return target.ids;
  }
  QStringList history() const { return bar.History()->Lines(); }
  // Returns an empty string when there is no history, so comparisons fail cleanly instead of
  // indexing an empty list.
  QString lastLine() const { return history().isEmpty() ? QString() : history().last(); }
  CCommandPromptEdit* prompt() const { return bar.Prompt(); }

  CommandRecorder target;
  CCommandLineBar bar;
};

// A new bar has exactly one history line, the banner, and the caret sits right after the prompt
// text.
TEST_F(CommandLine, StartsWithTheBannerAndTheDefaultPrompt) {
  EXPECT_EQ(history(), QStringList{QStringLiteral("== Tessary Ver 2.0 ==")});
  EXPECT_EQ(prompt()->text(), kPrompt);
  EXPECT_EQ(prompt()->cursorPosition(), kPrompt.size());
  EXPECT_EQ(bar.windowTitle(), QStringLiteral("Command"));
  EXPECT_EQ(bar.History()->objectName(), QStringLiteral("106"));
  EXPECT_EQ(prompt()->objectName(), QStringLiteral("107"));
}

TEST_F(CommandLine, WordsAndPrefixesPostTheirCommandsInTableOrder) {
  struct Case {
    const char* typed;
    unsigned id;
    const char* echo;
  };
  // The first table entry starting with the typed text wins. "p" gives PAN ahead of PER and PREV,
  // and "n" and "ne" give NEAR, while "nex" is needed for NEXT. Leading spaces are skipped and
  // case is ignored, as "  Pan" shows.
  const Case cases[] = {
      {"pan", 5152, "PAN"},   {"p", 5152, "PAN"},     {"pe", 32815, "PER"},   {"pr", 32811, "PREV"},
      {"n", 32816, "NEAR"},   {"ne", 32816, "NEAR"},  {"nex", 32812, "NEXT"}, {"next", 32812, "NEXT"},
      {"li", 32820, "LIST"},  {"d", 32819, "DIST"},   {"e", 32814, "END"},    {"m", 32817, "MID"},
      {"c", 32818, "CENTER"}, {"  Pan", 5152, "PAN"},
  };
  for (const Case& c : cases) {
    target.ids.clear();
    forward(c.typed);
    // Code 13 ends the word as Enter does, and the prompt is reset to the bare prompt text
    // afterwards.
    bar.ForwardChar(13);
    EXPECT_EQ(posted(), std::vector<unsigned>{c.id}) << c.typed;
    EXPECT_EQ(lastLine(), kPrompt + QString::fromLatin1(c.echo)) << c.typed;
    EXPECT_EQ(prompt()->text(), kPrompt) << c.typed;
  }
}

TEST_F(CommandLine, UnknownWordSaysSoAndPostsNothing) {
  forward("zz");
  // Space ends a word as well; an unknown word writes the error line after the prompt and posts
  // nothing.
  bar.ForwardChar(32);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(lastLine(), kPrompt + QString::fromUtf8("존재하지 않는 명령입니다."));
  EXPECT_EQ(prompt()->text(), kPrompt);
  // A word longer than every entry that starts like one is unknown too.
  forward("panx");
  bar.ForwardChar(13);
  EXPECT_TRUE(posted().empty());
  // Three lines: the banner plus one error line for each unknown word.
  EXPECT_EQ(history().size(), 3);
}

// Enter or space on a bare prompt neither posts nor writes a history line.
TEST_F(CommandLine, EmptyInputDoesNothing) {
  bar.ForwardChar(13);
  bar.ForwardChar(32);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(history().size(), 1);
}

// The first Enter only echoes ZOOM and enters option mode 1 with ZOOM pending. The answer posts
// the command, echoes the option after the option prompt, and returns to mode 0 with nothing
// pending.
TEST_F(CommandLine, ZoomAsksForItsOptionOnASecondPrompt) {
  forward("z");
  bar.ForwardChar(13);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(lastLine(), kPrompt + QStringLiteral("ZOOM"));
  EXPECT_EQ(prompt()->text(), kOptionPrompt);
  EXPECT_EQ(prompt()->OptionMode(), 1);
  EXPECT_EQ(prompt()->PendingCommand(), QStringLiteral("ZOOM"));
  forward("a");
  bar.ForwardChar(13);
  EXPECT_EQ(posted(), std::vector<unsigned>{5148});
  EXPECT_EQ(lastLine(), kOptionPrompt + QStringLiteral("ALL"));
  EXPECT_EQ(prompt()->text(), kPrompt);
  EXPECT_EQ(prompt()->OptionMode(), 0);
  EXPECT_TRUE(prompt()->PendingCommand().isEmpty());
}

TEST_F(CommandLine, ZoomOptionsAndTheirEchoes) {
  struct Case {
    const char* typed;
    unsigned id;
    const char* echo;  // null: no history line
  };
  // Answers meaning Window (empty, "w" or "window") post without a history line; the others echo
  // the full option name. "a" and "e" post the same id.
  const Case cases[] = {{"", 5149, nullptr},   {"w", 5149, nullptr}, {"window", 5149, nullptr}, {"a", 5148, "ALL"},
                        {"e", 5148, "EXTEND"}, {"i", 5150, "IN"},    {"o", 5151, "OUT"}};
  for (const Case& c : cases) {
    forward("zoom");
    bar.ForwardChar(13);
    // Cleared after the zoom word, so only the option's post is counted; the line count likewise
    // includes the ZOOM echo.
    target.ids.clear();
    const qsizetype lines = history().size();
    forward(c.typed);
    bar.ForwardChar(13);
    EXPECT_EQ(posted(), std::vector<unsigned>{c.id}) << c.typed;
    if (c.echo) {
      EXPECT_EQ(history().size(), lines + 1) << c.typed;
      EXPECT_EQ(lastLine(), kOptionPrompt + QString::fromLatin1(c.echo)) << c.typed;
    } else {
      EXPECT_EQ(history().size(), lines) << c.typed;
    }
    EXPECT_EQ(prompt()->text(), kPrompt) << c.typed;
  }
}

// An unknown option posts nothing and writes no line. The typed text stays after the option prompt
// and the mode stays 1, so the user can correct it.
TEST_F(CommandLine, UnknownZoomOptionKeepsTheOptionPrompt) {
  forward("zoom");
  bar.ForwardChar(13);
  const qsizetype lines = history().size();
  forward("q");
  bar.ForwardChar(13);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(history().size(), lines);
  EXPECT_EQ(prompt()->text(), kOptionPrompt + QStringLiteral("q"));
  EXPECT_EQ(prompt()->OptionMode(), 1);
}

// Code 27 cancels: the cancel line follows the option prompt without the typed "i", and the bar
// returns to command mode.
TEST_F(CommandLine, EscapeCancelsTheOptionPrompt) {
  forward("zoom");
  bar.ForwardChar(13);
  forward("i");
  bar.ForwardChar(27);
  EXPECT_EQ(lastLine(), kOptionPrompt + QString::fromUtf8("* 취소 *"));
  EXPECT_EQ(prompt()->text(), kPrompt);
  EXPECT_EQ(prompt()->OptionMode(), 0);
  EXPECT_TRUE(prompt()->PendingCommand().isEmpty());
  // Back in command mode: a word is a command again.
  forward("a");
  bar.ForwardChar(13);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(lastLine(), kPrompt + QString::fromUtf8("존재하지 않는 명령입니다."));
}

TEST_F(CommandLine, KeysThatWouldEnterThePromptAreIgnored) {
  // Backspace, "$" and "%" on a bare prompt change nothing.
  bar.ForwardChar(8);
  bar.ForwardChar('$');
  bar.ForwardChar('%');
  EXPECT_EQ(prompt()->text(), kPrompt);
  // Backspace removes only typed text, and "$" is accepted once the prompt holds something.
  forward("pa");
  bar.ForwardChar(8);
  EXPECT_EQ(prompt()->text(), kPrompt + QStringLiteral("p"));
  bar.ForwardChar('$');
  EXPECT_EQ(prompt()->text(), kPrompt + QStringLiteral("p$"));
}

// Home and Left stop at the prompt's end, and Backspace there does nothing. Three Backspaces after
// two letters leave exactly the prompt.
TEST_F(CommandLine, TypingInThePromptItselfKeepsTheCaretOutOfThePrompt) {
  prompt()->setFocus();
  QTest::keyClicks(prompt(), QStringLiteral("pa"));
  QTest::keyClick(prompt(), Qt::Key_Home);
  EXPECT_EQ(prompt()->cursorPosition(), kPrompt.size());
  QTest::keyClick(prompt(), Qt::Key_Left);
  EXPECT_EQ(prompt()->cursorPosition(), kPrompt.size());
  QTest::keyClick(prompt(), Qt::Key_Backspace);
  EXPECT_EQ(prompt()->text(), kPrompt + QStringLiteral("pa"));
  QTest::keyClick(prompt(), Qt::Key_End);
  QTest::keyClick(prompt(), Qt::Key_Backspace);
  QTest::keyClick(prompt(), Qt::Key_Backspace);
  QTest::keyClick(prompt(), Qt::Key_Backspace);
  EXPECT_EQ(prompt()->text(), kPrompt);
  // A click into the prompt text puts the caret behind it.
  QTest::keyClicks(prompt(), QStringLiteral("ne"));
  // x = 3 falls inside the prompt text, yet the caret is moved behind it.
  QTest::mouseClick(prompt(), Qt::LeftButton, {}, QPoint(3, prompt()->height() / 2));
  EXPECT_EQ(prompt()->cursorPosition(), kPrompt.size());
}

TEST_F(CommandLine, EnterAndSpaceInThePromptRunTheWordOnce) {
  prompt()->setFocus();
  QTest::keyClicks(prompt(), QStringLiteral("zoom"));
  QTest::keyClick(prompt(), Qt::Key_Return);
  EXPECT_TRUE(posted().empty()) << "the option is not answered by the same Enter";
  EXPECT_EQ(prompt()->text(), kOptionPrompt);
  QTest::keyClicks(prompt(), QStringLiteral("o"));
  QTest::keyClick(prompt(), Qt::Key_Space);
  EXPECT_EQ(posted(), std::vector<unsigned>{5151});
  // The space lands behind the new prompt, and reading the next word skips it.
  EXPECT_EQ(prompt()->text(), kPrompt + QStringLiteral(" "));
  QTest::keyClicks(prompt(), QStringLiteral("pr"));
  // Keypad Enter ends a word just as Return does.
  QTest::keyClick(prompt(), Qt::Key_Enter);
  EXPECT_EQ(posted(), (std::vector<unsigned>{5151, 32811}));
  // Escape in command mode also writes the cancel line, after the normal prompt.
  QTest::keyClick(prompt(), Qt::Key_Escape);
  EXPECT_EQ(lastLine(), kPrompt + QString::fromUtf8("* 취소 *"));
}

TEST_F(CommandLine, TypingInTheHistoryTypesIntoThePrompt) {
  bar.History()->setFocus();
  QTest::keyClicks(bar.History(), QStringLiteral("ne"));
  EXPECT_EQ(prompt()->text(), kPrompt + QStringLiteral("ne"));
  QTest::keyClick(bar.History(), Qt::Key_Escape);  // ESC in the history does nothing
  EXPECT_EQ(history().size(), 1);
  // Return in the history runs the word typed there, "ne" giving NEAR, and adds its echo line.
  QTest::keyClick(bar.History(), Qt::Key_Return);
  EXPECT_EQ(posted(), std::vector<unsigned>{32816});
  EXPECT_EQ(history().size(), 2);
}

TEST_F(CommandLine, HistoryLinesGoThroughTheAppenderWhenOneIsSet) {
  QStringList lines;
  // With an appender set, each line goes to it with "\r\n" appended instead of to the bar's own
  // history.
  bar.SetHistoryAppender([&lines](const QString& line) { lines << line; });
  forward("pan");
  bar.ForwardChar(13);
  EXPECT_EQ(lines, QStringList{kPrompt + QStringLiteral("PAN\r\n")});
  EXPECT_EQ(history().size(), 1) << "the bar's own history is the appender's to fill";
}

TEST_F(CommandLine, ChildrenAreLaidOutAlongTheBottom) {
  // For 300 x 100, the history takes the top 84 rows, and the prompt row is 17 high starting at y
  // = 83, one row over the history. The prompt is 265 wide, and a scroll bar named "0" fills the
  // remaining 35 pixels.
  bar.OnSize(300, 100);
  EXPECT_EQ(bar.History()->geometry(), QRect(0, 0, 300, 84));
  EXPECT_EQ(prompt()->geometry(), QRect(0, 83, 265, 17));
  auto* scroll = bar.widget()->findChild<QScrollBar*>(QStringLiteral("0"), Qt::FindDirectChildrenOnly);
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->geometry(), QRect(265, 83, 35, 17));
}

TEST_F(CommandLine, LongHistoryScrollsToItsEnd) {
  // Forty commands give 41 lines with the banner, enough to overflow the history so that it must
  // scroll.
  for (int i = 0; i < 40; ++i) {
    forward("pan");
    bar.ForwardChar(13);
  }
  QCoreApplication::processEvents();
  QScrollBar* v = bar.History()->verticalScrollBar();
  EXPECT_GT(v->maximum(), 0);
  // Once pending events are processed, the history is scrolled to its end, keeping the newest line
  // in view.
  EXPECT_EQ(v->value(), v->maximum());
  EXPECT_EQ(history().size(), 41);
}

}  // namespace
