/*
 * Tests util::RegularFile, ReadRegularFile and ReplaceFileContents on real files in a fresh
 * temporary folder. It checks that only regular files open and that no open blocks. It checks that
 * reads stop at the size seen at open. It checks that replacing a file puts a new regular file at
 * the name, keeps its permissions, and keeps the old contents when the write fails.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>

#include "util/RegularFile.h"

namespace fs = std::filesystem;

namespace {

// Makes a unique folder with mkdtemp. If that fails, the path stays empty and the destructor
// removes nothing.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "regular-file-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_path.empty()) {
      // Owner permissions are added back first, because a test may leave the folder read-only, and
      // remove_all could then fail.
      fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(m_path, ec);
    }
  }
  std::string Path(const char* name) const { return (fs::path(m_path) / name).string(); }
  const std::string& Root() const { return m_path; }

private:
  std::string m_path;
};

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs work on a thread; a thread stuck opening the FIFO is let go by a writer after the bound, so
// a failing check fails instead of hanging. True when the work ended within the bound.
bool EndsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  // Waits up to five seconds, checking every 5 ms.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The result is taken before the release loop, so a thread freed by the writer still counts as
  // late.
  const bool inTime = done;
  while (!done) {
    // A non-blocking write open of a FIFO succeeds only while a reader has it open, and that lets
    // a blocked read open return; with no reader it fails with ENXIO and is tried again.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // join must come before the captured locals go out of scope.
  worker.join();
  return inTime;
}

// Counts the folder's direct entries, to show that no stray file was left.
int EntriesIn(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

}  // namespace

TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits) {
  TempFolder dir;
  WriteText(dir.Path("plan.dwg"), "AC1015");
  ASSERT_EQ(::mkfifo(dir.Path("pipe.dwg").c_str(), 0600), 0);
  // zero.dwg links to a device, while link.dwg links to the regular plan.dwg by a relative target.
  ASSERT_EQ(::symlink("/dev/zero", dir.Path("zero.dwg").c_str()), 0);
  ASSERT_EQ(::symlink("plan.dwg", dir.Path("link.dwg").c_str()), 0);
  fs::create_directory(dir.Path("folder.dwg"));
  struct Case {
    const char* name;
    util::FollowLinks links;
    bool opens;
    int error;
  };
  // Error is 0 on success, an errno value for a failing system call, and kNotRegular for a FIFO, a
  // device or a folder.
  const Case cases[] = {
      {"plan.dwg", util::FollowLinks::Yes, true, 0},
      {"link.dwg", util::FollowLinks::Yes, true, 0},
      {"link.dwg", util::FollowLinks::No, false, ELOOP},
      // A FIFO with no writer would hold a blocking open forever; a device reads without end.
      {"pipe.dwg", util::FollowLinks::Yes, false, util::RegularFile::kNotRegular},
      {"zero.dwg", util::FollowLinks::Yes, false, util::RegularFile::kNotRegular},
      {"folder.dwg", util::FollowLinks::Yes, false, util::RegularFile::kNotRegular},
      {"missing.dwg", util::FollowLinks::Yes, false, ENOENT},
  };
  for (const Case& c : cases) {
    // Each case uses a fresh RegularFile, so Error reflects only that case's open.
    util::RegularFile file;
    bool opened = false;
    EXPECT_TRUE(EndsWithoutWaitingOn(dir.Path("pipe.dwg"), [&] { opened = file.Open(dir.Path(c.name), c.links); }))
        << c.name;
    EXPECT_EQ(opened, c.opens) << c.name;
    EXPECT_EQ(file.Error(), c.error) << c.name;
    if (c.opens) {
      // 6 is the length of the text written to plan.dwg; the link reaches the same file.
      EXPECT_EQ(file.Size(), 6u) << c.name;
    }
  }
  std::string bytes, error;
  // When ReadRegularFile refuses a file, it gives a text reason and leaves bytes empty.
  EXPECT_FALSE(util::ReadRegularFile(dir.Path("zero.dwg"), bytes, 1 << 20, util::FollowLinks::Yes, &error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_TRUE(bytes.empty());
}

TEST(RegularFile, ReadsNoMoreThanTheSizeSeenAtOpen) {
  TempFolder dir;
  const std::string path = dir.Path("growing.dxf");
  WriteText(path, "0\nEOF\n");
  util::RegularFile file;
  ASSERT_TRUE(file.Open(path));
  // Another program appends while the file is read.
  std::ofstream(path, std::ios::app) << std::string(1000, 'x');
  char buffer[4096];
  // Read returns 6, the size seen at open, although the file now holds 1006 bytes; the next Read
  // returns 0.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer, 6), "0\nEOF\n");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);

  std::string bytes, error;
  // A new read sees all 1006 bytes, so it fails under the 100-byte limit and succeeds under 2000.
  EXPECT_FALSE(util::ReadRegularFile(path, bytes, 100, util::FollowLinks::Yes, &error));
  EXPECT_EQ(error, "file too large");
  EXPECT_TRUE(util::ReadRegularFile(path, bytes, 2000));
  EXPECT_EQ(bytes.size(), 1006u);
}

TEST(ReplaceFileContents, ALinkIsReplacedAndItsTargetLeftAlone) {
  TempFolder dir;
  const std::string target = dir.Path("elsewhere.txt");
  WriteText(target, "the user's own file\n");
  ASSERT_EQ(::symlink(target.c_str(), dir.Path("FileInfo.cfg").c_str()), 0);
  // The link itself is replaced by a regular file rather than written through, so its target keeps
  // its text.
  ASSERT_TRUE(util::ReplaceFileContents(dir.Path("FileInfo.cfg"), "a.dwg\r\nx\r\n", 10));
  EXPECT_EQ(ReadText(target), "the user's own file\n");
  struct stat st {};
  ASSERT_EQ(::lstat(dir.Path("FileInfo.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadText(dir.Path("FileInfo.cfg")), "a.dwg\r\nx\r\n");
  EXPECT_EQ(EntriesIn(dir.Root()), 2) << "no temporary file is left";
}

TEST(ReplaceFileContents, KeepsPermissionsAndLeavesTheOldFileOnFailure) {
  TempFolder dir;
  const std::string path = dir.Path("table.ctb");
  WriteText(path, "old");
  // The file gets 0640 first, so the later check shows that the mode was carried over and is not
  // just the default for new files.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(util::ReplaceFileContents(path, "new", 3));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadText(path), "new");

  // A folder where nothing can be made: the write fails with a reason and the file stays.
  if (::geteuid() != 0) {
    // 0500 lets the folder be read and entered but not written, so no new file can be made in it.
    ASSERT_EQ(::chmod(dir.Root().c_str(), 0500), 0);
    std::string error;
    EXPECT_FALSE(util::ReplaceFileContents(path, "lost", 4, &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.Root().c_str(), 0700);
    EXPECT_EQ(ReadText(path), "new");
  }
  // A name that is a folder is not replaced.
  fs::create_directory(dir.Path("folder"));
  EXPECT_FALSE(util::ReplaceFileContents(dir.Path("folder"), "x", 1));
  EXPECT_TRUE(fs::is_directory(dir.Path("folder")));
  // Two entries, table.ctb and the folder, show that the folder was not replaced and no temporary
  // file was left.
  EXPECT_EQ(EntriesIn(dir.Root()), 2);
}
