// Comment files written by many writers at once (instances of the program, the file operations'
// worker and the window): each keeps every change of the others.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include "browser/comments/CommentFile.h"
#include "browser/comments/CommentFollow.h"
#include "browser/comments/CommentStore.h"

TEST(CommentStore, WritersOnManyThreadsLoseNoChange) {
  QTemporaryDir dir;
  constexpr int kWriters = 8, kRounds = 10;
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int r = 0; r < kRounds; ++r) {
        CCommentStore store;
        store.Load(dir.path());
        store.SetComment(QStringLiteral("w%1-r%2.dwg").arg(w).arg(r), QStringLiteral("x"));
        if (!store.Save()) ++failed;
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failed.load(), 0);
  CommentMap onDisk;
  ASSERT_TRUE(LoadCommentFile(dir.path(), onDisk));
  EXPECT_EQ(onDisk.size(), kWriters * kRounds);
}

// A file operation moving commented files out of a folder on its worker while the window saves
// its own comments there: the moved comments leave, the window's stay.
TEST(CommentStore, AFileOperationAndTheWindowSavingAtOnceKeepBothChanges) {
  QTemporaryDir here, there;
  constexpr int kFiles = 40;
  CommentMap initial;
  for (int i = 0; i < kFiles; ++i) initial.insert(QStringLiteral("f%1.dwg").arg(i), QStringLiteral("c%1").arg(i));
  ASSERT_TRUE(SaveCommentFile(here.path(), initial));
  std::thread operation([&] {
    for (int i = 0; i < kFiles; ++i) {
      CCommentFollower follower(CCommentFollower::Move);
      follower.Add(here.filePath(QStringLiteral("f%1.dwg").arg(i)), there.filePath(QStringLiteral("f%1.dwg").arg(i)));
    }
  });
  for (int i = 0; i < kFiles; ++i) {
    CCommentStore window;
    window.Load(here.path());
    window.SetComment(QStringLiteral("new%1.dwg").arg(i), QStringLiteral("n"));
    EXPECT_TRUE(window.Save());
  }
  operation.join();
  CommentMap left, moved;
  ASSERT_TRUE(LoadCommentFile(here.path(), left));
  ASSERT_TRUE(LoadCommentFile(there.path(), moved));
  EXPECT_EQ(left.size(), kFiles) << "the window's comments, and none of the moved ones";
  EXPECT_FALSE(left.contains("f0.dwg"));
  EXPECT_EQ(moved, initial);
}
