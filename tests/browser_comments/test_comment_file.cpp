/*
 * Tests the folder comment file and CCommentStore, which holds one folder's comments. The file is
 * pairs of lines: a file name, then its comment. ParseComments, LoadCommentFile and
 * SaveCommentFile are checked directly on bytes. The store tests check that SwitchTo writes the
 * folder being left only when a comment changed, and that Save merges with what is already on
 * disk. They also check that a folder, link or FIFO at the file's path is left alone, that a
 * failed write keeps the old file, and that a file keeps its code page.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include "browser/comments/CommentFile.h"
#include "browser/comments/CommentStore.h"
#include "tests/common/SpecialFiles.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
  // after a failed open.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(CommentFile, ParsesPairsOfLines) {
  struct Case {
    const char* what;
    QByteArray bytes;
    CommentMap expected;
  };
  const QString hangul = QStringLiteral("도면");
  // Each case pairs raw bytes with the map they must parse to. In "CRLF", b.dwg is followed by an
  // empty line and gets an empty comment. In "odd line count", b.dwg has no comment line at all
  // and is dropped.
  const Case cases[] = {
      {"CRLF", "a.dwg\r\nfirst\r\nb.dwg\r\n\r\n", {{"a.dwg", "first"}, {"b.dwg", ""}}},
      {"LF", "a.dwg\nfirst\nb.dwg\nsecond\n", {{"a.dwg", "first"}, {"b.dwg", "second"}}},
      {"no final line end", "a.dwg\r\nfirst", {{"a.dwg", "first"}}},
      {"odd line count drops the lone name", "a.dwg\r\nfirst\r\nb.dwg\r\n", {{"a.dwg", "first"}}},
      {"later duplicate wins", "a.dwg\r\nold\r\na.dwg\r\nnew\r\n", {{"a.dwg", "new"}}},
      {"empty", "", {}},
      {"UTF-8", QByteArray("\xEB\x8F\x84\xEB\xA9\xB4.dwg\r\nx\r\n"), {{hangul + ".dwg", "x"}}},
      // "도면" in the legacy Korean code page.
      {"CP949", QByteArray("\xB5\xB5\xB8\xE9.dwg\r\n\xB5\xB5\xB8\xE9\r\n"), {{hangul + ".dwg", hangul}}},
  };
  // The case label is streamed so that a failure names the input that broke.
  for (const Case& c : cases) EXPECT_EQ(ParseComments(c.bytes), c.expected) << c.what;
}

TEST(CommentFile, RoundTripWritesCrLfUtf8) {
  QTemporaryDir dir;
  // The map holds a Korean name, an empty comment, and a comment with a line feed inside it, which
  // cannot stand on one line of the file.
  CommentMap map{{QStringLiteral("평면도.dwg"), QStringLiteral("1층 평면")},
                 {QStringLiteral("b.dxf"), QString()},
                 {QStringLiteral("c.png"), QStringLiteral("two\nlines")}};
  ASSERT_TRUE(SaveCommentFile(dir.path(), map));
  const QByteArray bytes = ReadAll(dir.filePath("FileInfo.cfg"));
  // Three entries make six lines, and the two counts are equal, so every line end is CRLF and the
  // line feed inside c.png's comment was not written as a line end.
  EXPECT_EQ(bytes.count("\r\n"), 6);
  EXPECT_EQ(bytes.count('\n'), 6);
  CommentMap back;
  LoadCommentFile(dir.path(), back);
  // After the round trip, the line feed inside the comment comes back as a space, so the expected
  // map is changed before comparing.
  map[QStringLiteral("c.png")] = QStringLiteral("two lines");
  EXPECT_EQ(back, map);
}

TEST(CommentFile, PathJoinsWithOneSeparator) {
  // A separator is added only when the folder lacks one, so "/" gives "/FileInfo.cfg", not
  // "//FileInfo.cfg".
  EXPECT_EQ(CommentFilePath("/plans"), "/plans/FileInfo.cfg");
  EXPECT_EQ(CommentFilePath("/"), "/FileInfo.cfg");
}

TEST(CommentStore, WritesOnlyWhenACommentChanged) {
  QTemporaryDir a, b;
  CCommentStore store;
  store.SwitchTo(a.path());
  // Reading comments (a click on a file) creates nothing.
  EXPECT_TRUE(store.Comment("x.dwg").isEmpty());
  EXPECT_FALSE(store.HasComment("x.dwg"));
  store.SwitchTo(b.path());
  // Only reads happened while in a, so leaving it must not create a comment file there.
  EXPECT_FALSE(QFile::exists(CommentFilePath(a.path())));

  store.SetComment("y.dwg", "note");
  store.SwitchTo(a.path());  // leaving b writes its comments to b
  EXPECT_EQ(ReadAll(CommentFilePath(b.path())), QByteArray("y.dwg\r\nnote\r\n"));
  // The store now holds a's comments, and a has none.
  EXPECT_TRUE(store.Comments().isEmpty());

  store.SwitchTo(b.path());
  EXPECT_EQ(store.Comment("y.dwg"), "note");
  // Setting the same text again, or a change undone, is no change.
  store.SetComment("y.dwg", "note");
  EXPECT_FALSE(store.IsModified());
  // Edits made straight through Map() are seen by IsModified, which compares against what was
  // loaded rather than counting calls. Adding z.dwg and then removing it counts as unmodified.
  store.Map()["z.dwg"] = "";
  EXPECT_TRUE(store.IsModified());
  store.Map().remove("z.dwg");
  EXPECT_FALSE(store.IsModified());
  // An empty folder keeps the held comments.
  store.SwitchTo(QString());
  EXPECT_EQ(store.Folder(), b.path());
  EXPECT_EQ(store.Comment("y.dwg"), "note");
}

TEST(CommentStore, AnUnreadableFileIsNeverWrittenOver) {
  QTemporaryDir dir;
  const QString path = CommentFilePath(dir.path());
  // A folder at the file's path makes reading fail while the path still exists.
  QDir(dir.path()).mkdir("FileInfo.cfg");  // there, but not a file that can be read
  CCommentStore store;
  store.SwitchTo(dir.path());
  store.SetComment("a.dwg", "new");
  // Save reports success, yet the folder is still there: a path that could not be read is not
  // replaced.
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(CommentStore, FailedWriteKeepsTheOldFileAndTheChange) {
  QTemporaryDir dir;
  const QString path = CommentFilePath(dir.path());
  WriteAll(path, "a.dwg\r\nold\r\n");
  CCommentStore store;
  store.SwitchTo(dir.path());
  // 4000 characters make the file far larger than the 100-byte limit set below.
  store.SetComment("a.dwg", QString(4000, QLatin1Char('x')));
  // A file size limit makes the write fail part-way, for every user.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it turns
  // the overrun into a failed write instead. The limit and handler are restored before any EXPECT,
  // so later tests run without them.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = store.Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadAll(path), QByteArray("a.dwg\r\nold\r\n"));
  // The failed save leaves no partial or temporary file beside FileInfo.cfg.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"FileInfo.cfg"});
  EXPECT_TRUE(store.IsModified());
  EXPECT_TRUE(store.Save());
  // The size is 7 bytes for "a.dwg\r\n", 4000 for the comment, and 2 for its CRLF.
  EXPECT_EQ(ReadAll(path).size(), 7 + 4000 + 2);
}

TEST(CommentFile, ALinkInThePlaceOfTheFileIsNeitherReadNorWrittenThrough) {
  QTemporaryDir dir, elsewhere;
  // Someone who can write the folder points its comment file at a file of the user's.
  const QString target = elsewhere.filePath("private.txt");
  WriteAll(target, "line one\r\nline two\r\n");
  ASSERT_TRUE(QFile::link(target, CommentFilePath(dir.path())));
  CCommentStore store;
  store.SwitchTo(dir.path());
  EXPECT_TRUE(store.Comments().isEmpty()) << "the link's target is not this folder's comments";
  store.SetComment("a.dwg", "note");
  ASSERT_TRUE(store.Save());
  // After the save, the link's target is untouched and the link has been replaced by a regular
  // file holding only this folder's comments. No other file, hidden ones included, is left behind.
  EXPECT_EQ(ReadAll(target), QByteArray("line one\r\nline two\r\n"));
  EXPECT_FALSE(QFileInfo(CommentFilePath(dir.path())).isSymLink());
  EXPECT_EQ(ReadAll(CommentFilePath(dir.path())), QByteArray("a.dwg\r\nnote\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"FileInfo.cfg"});
}

TEST(CommentFile, AFifoInThePlaceOfTheFileIsRefusedAtOnce) {
  QTemporaryDir dir;
  const QString path = CommentFilePath(dir.path());
  // Opening a FIFO for reading waits until a writer appears, so both SwitchTo and Save must finish
  // within five seconds.
  ASSERT_TRUE(MakeFifo(path));
  CCommentStore store;
  EXPECT_TRUE(FinishesWithin([&] { store.SwitchTo(dir.path()); }, std::chrono::seconds(5), {path}));
  EXPECT_TRUE(store.Comments().isEmpty());
  store.SetComment("a.dwg", "note");
  EXPECT_TRUE(FinishesWithin([&] { store.Save(); }, std::chrono::seconds(5), {path}));
  EXPECT_EQ(QFileInfo(path).isFile(), false) << "the FIFO is left as it is";
}

TEST(CommentStore, TwoInstancesSavingOneFolderKeepEachOthersChanges) {
  QTemporaryDir dir;
  const QString path = CommentFilePath(dir.path());
  // Both stores load the same three entries. one changes both.dwg and adds new1.dwg; two adds
  // new2.dwg and removes old.dwg. two saves last, and the expected result still keeps every change
  // of one alongside two's.
  WriteAll(path, "kept.dwg\r\nas is\r\nold.dwg\r\ngoes\r\nboth.dwg\r\nfirst\r\n");
  CCommentStore one, two;
  one.SwitchTo(dir.path());
  two.SwitchTo(dir.path());
  one.SetComment("new1.dwg", "from one");
  one.SetComment("both.dwg", "changed by one");
  two.SetComment("new2.dwg", "from two");
  two.Map().remove("old.dwg");
  ASSERT_TRUE(one.Save());
  ASSERT_TRUE(two.Save());
  const CommentMap expected{{"kept.dwg", "as is"},
                            {"both.dwg", "changed by one"},
                            {"new1.dwg", "from one"},
                            {"new2.dwg", "from two"}};
  CommentMap onDisk;
  ASSERT_TRUE(LoadCommentFile(dir.path(), onDisk));
  EXPECT_EQ(onDisk, expected);
  EXPECT_EQ(two.Comments(), expected) << "the saver holds what the file now says";
}

TEST(CommentFile, AHugeCommentIsCutForShowingAndKeptWholeInTheFile) {
  QTemporaryDir dir;
  const QString path = CommentFilePath(dir.path());
  // 200000 bytes is longer than kMaxCommentLength. The loaded text is cut to that length, and
  // facts.cut counts one cut comment.
  const QByteArray huge(200000, 'y');
  WriteAll(path, "big.dwg\r\n" + huge + "\r\nsmall.dwg\r\nok\r\n");
  CommentMap shown;
  CommentFileFacts facts;
  ASSERT_TRUE(LoadCommentFile(dir.path(), shown, &facts));
  EXPECT_EQ(shown.value("big.dwg").size(), kMaxCommentLength);
  EXPECT_EQ(facts.cut, 1);
  EXPECT_EQ(shown.value("small.dwg"), "ok");
  // Another comment edited: the long one is written back as it was.
  CCommentStore store;
  store.SwitchTo(dir.path());
  store.SetComment("small.dwg", "changed");
  ASSERT_TRUE(store.Save());
  // The store holds only the cut text, yet because just small.dwg changed, the long comment is
  // written back whole from the file.
  EXPECT_EQ(ReadAll(path), "big.dwg\r\n" + huge + "\r\nsmall.dwg\r\nchanged\r\n");
  EXPECT_EQ(store.Comment("big.dwg").size(), kMaxCommentLength);
}

TEST(CommentFile, AFileKeepsTheCodePageItCameIn) {
  struct Case {
    const char* what;
    QByteArray before;
    QString comment;
    QByteArray after;
  };
  // "도면" in the legacy Korean code page, and in UTF-8.
  const QByteArray cp949("\xB5\xB5\xB8\xE9"), utf8("\xEB\x8F\x84\xEB\xA9\xB4");
  const QString hangul = QStringLiteral("도면");
  // Each case writes before (nothing when it is null), sets a.dwg's comment, saves, and compares
  // bytes. The appended "2" shows that an existing file is rewritten in the code page it was read
  // in. In the last case the comment cannot be held in the legacy code page, and the file comes
  // out as UTF-8.
  const Case cases[] = {
      {"legacy stays legacy", "a.dwg\r\n" + cp949 + "\r\n", hangul + "2", "a.dwg\r\n" + cp949 + "2\r\n"},
      {"UTF-8 stays UTF-8", "a.dwg\r\n" + utf8 + "\r\n", hangul + "2", "a.dwg\r\n" + utf8 + "2\r\n"},
      {"new files are UTF-8", QByteArray(), hangul, "a.dwg\r\n" + utf8 + "\r\n"},
      // Text the legacy code page cannot hold is not turned into question marks.
      {"legacy that cannot hold it", "a.dwg\r\n" + cp949 + "\r\n", QStringLiteral("a 😀"),
       QByteArray("a.dwg\r\na \xF0\x9F\x98\x80\r\n")},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    // isNull, not isEmpty: the "new files" case must start with no comment file at all.
    if (!c.before.isNull()) WriteAll(CommentFilePath(dir.path()), c.before);
    CCommentStore store;
    store.SwitchTo(dir.path());
    store.SetComment("a.dwg", c.comment);
    ASSERT_TRUE(store.Save()) << c.what;
    EXPECT_EQ(ReadAll(CommentFilePath(dir.path())), c.after) << c.what;
  }
}
