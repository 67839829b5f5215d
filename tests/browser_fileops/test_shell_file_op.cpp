/*
 * Checks the path buffers of CShellFileOp. Each list holds its paths as UTF-8, each followed by a
 * zero, plus one closing zero, and its capacity is exactly that length. A path holding a zero
 * character is refused and keeps the operation from running.
 */
#include <gtest/gtest.h>

#include "browser/fileops/ShellFileOp.h"

TEST(ShellFileOp, PathListsEndInTwoZerosAndGrowToWhatTheyNeed) {
  CShellFileOp op;
  EXPECT_TRUE(op.FromList().isEmpty());  // no buffer until a path comes
  ASSERT_TRUE(op.AddPath(false, "/a/b"));
  EXPECT_EQ(op.FromList(), QByteArray("/a/b\0\0", 6));
  // For /a/b: 4 bytes, its zero and the closing zero make 6.
  EXPECT_EQ(op.FromCapacity(), 6);
  ASSERT_TRUE(op.AddPath(false, QString::fromUtf8("/c d/도면")));
  const QByteArray second = QString::fromUtf8("/c d/도면").toUtf8();
  EXPECT_EQ(op.FromList(), QByteArray("/a/b\0", 5) + second + QByteArray("\0\0", 2));
  // The old closing zero becomes the separator: 5 bytes for /a/b and its zero, then the second
  // path, then two zeros.
  EXPECT_EQ(op.FromCapacity(), 5 + second.size() + 2);
  EXPECT_TRUE(op.ToList().isEmpty());
  ASSERT_TRUE(op.AddPath(true, "/x"));
  EXPECT_EQ(op.ToList(), QByteArray("/x\0\0", 4));
  const QStringList split = SplitPathList(op.FromList().constData());
  EXPECT_EQ(split, (QStringList{"/a/b", QString::fromUtf8("/c d/도면")}));
}

TEST(ShellFileOp, ANameWithAZeroIsRefusedAndTheOperationDoesNotRun) {
  CShellFileOp op;
  ASSERT_TRUE(op.AddPath(false, "/tmp/tessary-never-there-1"));
  EXPECT_FALSE(op.AddPath(false, QString("/tmp/x") + QChar(0) + "y"));
  // One refused path makes Delete fail with bad arguments, even though a valid path was added.
  EXPECT_EQ(op.Delete(), FILEOP_ERROR_BAD_ARGUMENTS);
}
