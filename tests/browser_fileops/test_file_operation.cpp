/*
 * Tests CShellFileOp through Run, which builds an operation from paths under the fixture folder
 * and copies, moves, deletes or renames. The rules checked are: no overwriting, numbering a taken
 * name, keeping links as links, refusing to nest a folder in itself and refusing paths with "..",
 * reporting a failure in Korean and stopping, cancelling between entries, moving across file
 * systems, and carrying FileInfo.cfg comments along with their files.
 */
#include <QWidget>
#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "FileOpsFixture.h"
#include "browser/fileops/ShellFileOp.h"

namespace {

class FileOperationTest : public FileOpsFixture {
protected:
  int Run(unsigned func, const QStringList& from, const QStringList& to = {}, QWidget* owner = nullptr) {
    CShellFileOp op;
    op.SetOwnerWindow(owner);
    op.SetFlags(kFileListOpFlags);
    // Absolute paths pass through unchanged, so tests can give paths outside the folder or in odd
    // forms.
    for (const QString& f : from) op.AddPath(false, f.startsWith('/') ? f : Path(f));
    for (const QString& t : to) op.AddPath(true, t.startsWith('/') ? t : Path(t));
    switch (func) {
      case FO_COPY: return op.Copy();
      case FO_MOVE: return op.Move();
      case FO_DELETE: return op.Delete();
      // Any other func, FO_RENAME included, runs a rename.
      default: return op.Rename();
    }
  }
  QString LinkTarget(const QString& name) const { return QFileInfo(Path(name)).symLinkTarget(); }
};

}  // namespace

TEST_F(FileOperationTest, CopyMoveAndRenameNeverOverwrite) {
  struct Case {
    const char* what;
    unsigned func;
    QString from, to;
    QString expected;  // where the source's bytes end up
    bool sourceStays;
  };
  // Each case starts from a.dwg holding "AAAA" and b.dwg holding "BBBB", and expected is where
  // "AAAA" must end up. A taken name gets " (2)" before the extension instead of being
  // overwritten. a.dwg and A.dwg are different names on a case-sensitive file system.
  const Case cases[] = {
      {"copy to a free name", FO_COPY, "a.dwg", "out/a.dwg", "out/a.dwg", true},
      {"copy onto itself", FO_COPY, "a.dwg", "a.dwg", "a (2).dwg", true},
      {"copy onto another file", FO_COPY, "a.dwg", "b.dwg", "b (2).dwg", true},
      {"move onto another file", FO_MOVE, "a.dwg", "b.dwg", "b (2).dwg", false},
      {"move to a free name", FO_MOVE, "a.dwg", "out/a.dwg", "out/a.dwg", false},
      {"rename onto another file", FO_RENAME, "a.dwg", "b.dwg", "b (2).dwg", false},
      {"rename in letter case", FO_RENAME, "a.dwg", "A.dwg", "A.dwg", false},
      {"name with spaces and quotes", FO_COPY, "a.dwg", "it's \"x\" y.dwg", "it's \"x\" y.dwg", true},
      {"name with leading dashes", FO_MOVE, "a.dwg", "--force -rf.dwg", "--force -rf.dwg", false},
      {"non-ASCII name", FO_RENAME, "a.dwg", QString::fromUtf8("도면 설계.dwg"), QString::fromUtf8("도면 설계.dwg"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(m_dir.path()).removeRecursively();
    MakeDir("out");
    Write("a.dwg", "AAAA");
    Write("b.dwg", "BBBB");
    // 0 means success.
    EXPECT_EQ(Run(c.func, {c.from}, {c.to}), 0);
    EXPECT_EQ(Read(c.expected), "AAAA");
    // b.dwg must keep its own bytes in every case where it is not the expected target.
    EXPECT_EQ(Read("b.dwg"), c.expected == "b.dwg" ? "AAAA" : "BBBB");
    EXPECT_EQ(Exists(c.from), c.sourceStays);
    EXPECT_TRUE(m_messages.Messages().empty());
  }
}

TEST_F(FileOperationTest, RepeatedCopiesTakeTheNextFreeNumber) {
  Write("a.dwg", "A");
  MakeDir("plans.v2");
  Write(".hidden", "H");
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(Run(FO_COPY, {"a.dwg", "plans.v2", ".hidden"}, {"a.dwg", "plans.v2", ".hidden"}), 0);
  for (const char* name : {"a (2).dwg", "a (3).dwg", "a (4).dwg", ".hidden (2)", ".hidden (4)"})
    EXPECT_TRUE(Exists(name)) << name;
  // A folder's name is never split at a dot.
  for (const char* name : {"plans.v2 (2)", "plans.v2 (4)"}) EXPECT_TRUE(QFileInfo(Path(name)).isDir()) << name;
  // With 2 to 4 already taken, the next free number is 5.
  EXPECT_EQ(CollisionFreeName(m_dir.path(), "a.dwg", false), Path("a (5).dwg"));
}

TEST_F(FileOperationTest, FolderCopiedWithContentsAndLinksKeptAsLinks) {
  Write("src/one.txt", "1");
  Write("src/deep/two.txt", "22");
  Write("outside/secret.txt", "S");
  // One link points outside the copied tree, and the other points at nothing.
  ASSERT_EQ(::symlink(Path("outside").toUtf8().constData(), Path("src/link").toUtf8().constData()), 0);
  ASSERT_EQ(::symlink("missing-target", Path("src/dangling").toUtf8().constData()), 0);
  ::chmod(Path("src/one.txt").toUtf8().constData(), 0640);
  ASSERT_EQ(Run(FO_COPY, {"src"}, {"copy"}), 0);
  EXPECT_EQ(Read("copy/one.txt"), "1");
  EXPECT_EQ(Read("copy/deep/two.txt"), "22");
  EXPECT_TRUE(QFileInfo(Path("copy/link")).isSymLink());
  // The link is copied with its target unchanged, so it still points at the original outside
  // folder.
  EXPECT_EQ(LinkTarget("copy/link"), Path("outside"));
  EXPECT_TRUE(QFileInfo(Path("copy/dangling")).isSymLink());
  struct stat st {};
  ASSERT_EQ(::stat(Path("copy/one.txt").toUtf8().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Deleting the copy removes the link, never what it points to.
  ASSERT_EQ(Run(FO_DELETE, {"copy"}), 0);
  EXPECT_FALSE(Exists("copy"));
  EXPECT_EQ(Read("outside/secret.txt"), "S");
  EXPECT_EQ(Read("src/one.txt"), "1");
}

TEST_F(FileOperationTest, AFolderIsNeverCopiedOrMovedIntoItself) {
  Write("a/b/file.txt", "F");
  // "via" is a link into a/b, so "via/a" lies inside a even though its text does not start with
  // "a/".
  ASSERT_EQ(::symlink(Path("a/b").toUtf8().constData(), Path("via").toUtf8().constData()), 0);
  struct Case {
    unsigned func;
    const char* to;
  } const cases[] = {{FO_COPY, "a/b/a"}, {FO_MOVE, "a/b/a"}, {FO_COPY, "via/a"}, {FO_COPY, "a/a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(Run(c.func, {"a"}, {c.to}), FILEOP_ERROR_INTO_ITSELF);
    EXPECT_FALSE(Exists(c.to));
    EXPECT_EQ(Read("a/b/file.txt"), "F");
  }
  // Each refusal shows exactly one message.
  ASSERT_EQ(m_messages.Messages().size(), std::size(cases));
  EXPECT_TRUE(m_messages.LastText().contains(QString::fromUtf8("하위 폴더")));
}

TEST_F(FileOperationTest, DeleteRemovesFilesAndFoldersForGood) {
  Write("a.dwg", "A");
  Write("dir/x/y.txt", "Y");
  Write("keep.txt", "K");
  ASSERT_EQ(Run(FO_DELETE, {"a.dwg", "dir"}), 0);
  EXPECT_FALSE(Exists("a.dwg"));
  EXPECT_FALSE(Exists("dir"));
  EXPECT_TRUE(Exists("keep.txt"));
}

TEST_F(FileOperationTest, PathsThatReachBeyondOneEntryAreRefused) {
  Write("sub/f.txt", "F");
  Write("g.txt", "G");
  // Paths with ".." are refused even when they name a real file such as g.txt; so are "/" and a
  // path ending in ".".
  for (const QString& bad : {Path("sub/.."), Path("sub/../g.txt"), QString("/"), Path("sub/.")}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_EQ(Run(FO_DELETE, {bad}), FILEOP_ERROR_BAD_ARGUMENTS);
  }
  EXPECT_EQ(Run(FO_COPY, {"g.txt"}, {Path("sub/../h.txt")}), FILEOP_ERROR_BAD_ARGUMENTS);
  CShellFileOp relative;  // taken from wherever the program happens to run
  relative.AddPath(false, "g.txt");
  EXPECT_EQ(relative.Delete(), FILEOP_ERROR_BAD_ARGUMENTS);
  EXPECT_EQ(Read("sub/f.txt"), "F");
  EXPECT_EQ(Read("g.txt"), "G");
  EXPECT_FALSE(Exists("h.txt"));
}

TEST_F(FileOperationTest, FailuresAreReportedAndStopTheOperation) {
  Write("a.txt", "A");
  // missing.txt fails first, so a.txt is never copied.
  EXPECT_EQ(Run(FO_COPY, {"missing.txt", "a.txt"}, {"m2.txt", "a2.txt"}), FILEOP_ERROR_NOT_FOUND);
  EXPECT_FALSE(Exists("a2.txt"));  // stopped at the first failure
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, QString::fromUtf8("파일 복사 오류"));
  EXPECT_TRUE(m_messages.LastText().startsWith(Path("missing.txt")));

  // A pipe is never opened (reading it would wait for ever).
  ASSERT_EQ(::mkfifo(Path("pipe").toUtf8().constData(), 0600), 0);
  EXPECT_EQ(Run(FO_COPY, {"pipe"}, {"pipe2"}), FILEOP_ERROR_UNSUPPORTED);
  EXPECT_FALSE(Exists("pipe2"));

  // Mismatched lists run nothing.
  EXPECT_EQ(Run(FO_COPY, {"a.txt", "a.txt"}, {"c.txt"}), FILEOP_ERROR_BAD_ARGUMENTS);
  EXPECT_EQ(Run(FO_DELETE, {}), FILEOP_ERROR_BAD_ARGUMENTS);
  EXPECT_FALSE(Exists("c.txt"));
}

// What the system says went wrong reads Korean, as the rest of the box does: never the C
// library's English ("Permission denied"), whatever the program's locale.
TEST_F(FileOperationTest, TheSystemsReasonForAFailureReadsKorean) {
  // Checks for the Hangul syllable block, U+AC00 to U+D7A3.
  const auto hangul = [](const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
  };
  // Checks for ASCII letters, as found in the C library's English messages.
  const auto latin = [](const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
  };
  for (int err : {EACCES,  EPERM, EROFS, ENOSPC, EDQUOT, ENAMETOOLONG, ENOTDIR, EISDIR, ENOTEMPTY, EEXIST, EBUSY,
                  ETXTBSY, EIO,   ELOOP, ENOENT, EMFILE, ENFILE,       EFBIG,   EXDEV,  EINVAL,    9999}) {
    const QString reason = FileErrorReason(err);
    SCOPED_TRACE(reason.toStdString());
    EXPECT_TRUE(hangul(reason)) << err;
    EXPECT_FALSE(latin(reason)) << err;
  }
  // Different errors must give different reasons.
  EXPECT_NE(FileErrorReason(EACCES), FileErrorReason(ENOSPC));

  // A real failure: the target's folder is a file.
  Write("a.txt", "A");
  Write("plain.txt", "P");
  EXPECT_NE(Run(FO_COPY, {"a.txt"}, {"plain.txt/a.txt"}), 0);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  const QString text = m_messages.LastText();
  // The reason follows the last "수 없습니다." in the message. It is compared together with that text,
  // so the exact ENOTDIR reason and the space before it are both checked.
  const QString reason = text.mid(text.lastIndexOf(QString::fromUtf8("수 없습니다.")));
  EXPECT_FALSE(latin(reason)) << text.toStdString();
  EXPECT_EQ(reason, QString::fromUtf8("수 없습니다. ") + FileErrorReason(ENOTDIR)) << text.toStdString();
}

TEST_F(FileOperationTest, CancelStopsBetweenEntries) {
  Write("src/1.txt", "1");
  Write("src/2.txt", "2");
  Write("src/3.txt", "3");
  int steps = 0;
  // The hook runs once for each entry and returns false on the third call, which cancels the
  // delete before src is gone.
  SetFileOpProgressHook([&](const QString&, qint64) { return ++steps < 3; });
  CShellFileOp op;
  op.SetFlags(kFileListOpFlags);
  op.AddPath(false, Path("src"));
  EXPECT_EQ(op.Delete(), FILEOP_ERROR_CANCELLED);
  EXPECT_TRUE(op.Aborted());
  EXPECT_TRUE(Exists("src"));
  EXPECT_TRUE(m_messages.Messages().empty());  // a cancel is no failure to report
}

TEST_F(FileOperationTest, MoveAcrossFileSystemsCopiesThenDeletes) {
  // /dev/shm is often a separate file system. The test is skipped when it is missing or on the
  // same device as the work folder.
  QTemporaryDir other(QStringLiteral("/dev/shm/tessary-fileops-XXXXXX"));
  struct stat here {
  }, there{};
  if (!other.isValid() || ::stat(m_dir.path().toUtf8().constData(), &here) != 0 ||
      ::stat(other.path().toUtf8().constData(), &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system to move to";
  Write("tree/a.txt", "A");
  // A relative link, which must still be a link after the copy and delete.
  ASSERT_EQ(::symlink("a.txt", Path("tree/l").toUtf8().constData()), 0);
  ASSERT_EQ(Run(FO_MOVE, {"tree"}, {other.path() + "/tree"}), 0);
  EXPECT_FALSE(Exists("tree"));
  QFile moved(other.path() + "/tree/a.txt");
  ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
  EXPECT_EQ(moved.readAll(), "A");
  EXPECT_TRUE(QFileInfo(other.path() + "/tree/l").isSymLink());
}

TEST_F(FileOperationTest, AnOwnerWindowGetsAProgressWindowThatEndsWithTheWork) {
  QWidget owner;
  Write("a.txt", "A");
  EXPECT_EQ(Run(FO_COPY, {"a.txt"}, {"b.txt"}, &owner), 0);
  EXPECT_EQ(Read("b.txt"), "A");
  // No child widget is left under the owner, so the progress window ended with the work.
  EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}

TEST_F(FileOperationTest, ACommentFollowsItsFile) {
  struct Case {
    const char* what;
    unsigned func;
    QString from, to;
    QByteArray here, out;  // the comment files of the folder and of "out" afterwards
  };
  // The folder holds a.dwg (commented), b.dwg (not) and stale.dwg's comment without its file;
  // "out" holds a comment of its own.
  const QByteArray here = "a.dwg\r\nplan A\r\nstale.dwg\r\nold\r\n";
  const QByteArray out = "c.dwg\r\nthere\r\n";
  // Each case compares both comment files byte for byte. Copying a.dwg beside itself writes the
  // new "a (2).dwg" entry ahead of the old ones. Renaming uncommented b.dwg onto stale.dwg drops
  // stale.dwg's comment.
  const Case cases[] = {
      {"rename", FO_RENAME, "a.dwg", "r.dwg", "r.dwg\r\nplan A\r\nstale.dwg\r\nold\r\n", out},
      {"rename onto a taken name", FO_RENAME, "a.dwg", "b.dwg", "b (2).dwg\r\nplan A\r\nstale.dwg\r\nold\r\n", out},
      {"move", FO_MOVE, "a.dwg", "out/a.dwg", "stale.dwg\r\nold\r\n", "a.dwg\r\nplan A\r\nc.dwg\r\nthere\r\n"},
      {"copy", FO_COPY, "a.dwg", "out/a.dwg", here, "a.dwg\r\nplan A\r\nc.dwg\r\nthere\r\n"},
      {"copy beside itself", FO_COPY, "a.dwg", "a.dwg", "a (2).dwg\r\nplan A\r\n" + here, out},
      {"delete", FO_DELETE, "a.dwg", QString(), "stale.dwg\r\nold\r\n", out},
      // A file without a comment takes none from a name that once had one.
      {"rename onto a stale comment", FO_RENAME, "b.dwg", "stale.dwg", "a.dwg\r\nplan A\r\n", out},
      {"uncommented file moved", FO_MOVE, "b.dwg", "out/b.dwg", here, out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(m_dir.path()).removeRecursively();
    Write("a.dwg", "AAAA");
    Write("b.dwg", "BBBB");
    Write("FileInfo.cfg", here);
    Write("out/FileInfo.cfg", out);
    // A null target gives an empty target list, as a delete takes.
    EXPECT_EQ(Run(c.func, {c.from}, c.to.isNull() ? QStringList() : QStringList{c.to}), 0);
    EXPECT_EQ(Read("FileInfo.cfg"), c.here);
    EXPECT_EQ(Read("out/FileInfo.cfg"), c.out);
  }
}

TEST_F(FileOperationTest, FoldersWithoutCommentsGetNoCommentFile) {
  Write("a.dwg", "AAAA");
  MakeDir("out");
  EXPECT_EQ(Run(FO_COPY, {"a.dwg"}, {"out/a.dwg"}), 0);
  EXPECT_EQ(Run(FO_RENAME, {"a.dwg"}, {"b.dwg"}), 0);
  EXPECT_EQ(Run(FO_DELETE, {"b.dwg"}), 0);
  // None of the three operations creates a comment file in a folder that had none.
  EXPECT_FALSE(Exists("FileInfo.cfg"));
  EXPECT_FALSE(Exists("out/FileInfo.cfg"));
}
