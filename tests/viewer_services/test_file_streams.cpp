/*
 * Tests two kit file streams on real files in a temporary folder: CMappedFileStream, a read-only
 * stream that reports itself mapped for files with bytes in them and reads empty ones through file
 * calls, and CWin32FileStream, a writing stream that holds up to 8192 bytes before they reach the
 * file. Most tests run a table of cases in order on one stream, comparing the error code each step
 * raises (through codeOf), the position left behind and the bytes on disk. POSIX calls make a FIFO
 * and lower the file size limit to make opens and writes fail.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

#include "TempFiles.h"
#include "kit/base/OdMemoryStream.h"
#include "viewer/services/MappedFileStream.h"
#include "viewer/services/SystemServices.h"
#include "viewer/services/Win32FileStream.h"

namespace {

// The code an operation raises; 0 when it raises nothing, -1 for a non-kit exception.
int codeOf(const std::function<void()>& op) {
  // OdError is caught first so its code comes back; anything else thrown gives -1, and a normal
  // return gives 0.
  try {
    op();
  } catch (const OdError& e) {
    return e.code();
  } catch (...) {
    return -1;
  }
  return 0;
}

// Checks the exact exception type, which codeOf cannot tell apart from a plain OdError.
bool raisesFileException(const std::function<void()>& op) {
  try {
    op();
  } catch (const OdError_FileException&) {
    return true;
  } catch (...) {
  }
  return false;
}

// Opens without catching, so a failed open throws out of the helper; tests that expect a failure
// call open inside codeOf instead.
OdSmartPtr<CMappedFileStream> openRead(const OdString& name, std::uint32_t disposition = Oda_OPEN_EXISTING) {
  auto s = CMappedFileStream::createObject();
  s->open(name, Oda_ShareDenyWrite, Oda_GENERIC_READ, disposition);
  return s;
}

OdSmartPtr<CWin32FileStream> openWrite(const OdString& name, std::uint32_t access = Oda_GENERIC_WRITE,
                                       std::uint32_t disposition = Oda_CREATE_ALWAYS) {
  auto s = CWin32FileStream::createObject();
  s->open(name, Oda_ShareDenyNo, access, disposition);
  return s;
}

}  // namespace

TEST(MappedFileStream, SeekAndReadBounds) {
  TempFolder t;
  t.write("five", "hello");
  auto s = openRead(t.name("five"));
  ASSERT_TRUE(s->isMapped());
  EXPECT_EQ(s->length(), 5u);
  EXPECT_EQ(s->getShareMode(), Oda_ShareDenyWrite);
  EXPECT_EQ(s->fileName(), t.name("five"));

  struct Case {
    std::int64_t offset;
    OdStreamBuf::SeekType from;
    int code;
    std::uint64_t after;
  };
  // The cases share one stream, so each expected position is what the step before left: -5 from
  // the end goes to 0, -1 from there is refused and stays at 0, 3 moves to 3, and another 3 would
  // reach 6, past the 5 bytes, so it is refused and stays at 3.
  const Case cases[] = {
      {5, OdStreamBuf::kSeekFromStart, 0, 5},                   // to the size is allowed
      {6, OdStreamBuf::kSeekFromStart, eFileInternalError, 5},  // beyond it is not
      {-1, OdStreamBuf::kSeekFromStart, eFileInternalError, 5},
      {1, OdStreamBuf::kSeekFromEnd, eFileInternalError, 5},
      {-5, OdStreamBuf::kSeekFromEnd, 0, 0},
      {-6, OdStreamBuf::kSeekFromEnd, eFileInternalError, 0},
      {-1, OdStreamBuf::kSeekFromCurrent, eFileInternalError, 0},  // before the beginning
      {3, OdStreamBuf::kSeekFromCurrent, 0, 3},
      {3, OdStreamBuf::kSeekFromCurrent, eFileInternalError, 3},
      {1, static_cast<OdStreamBuf::SeekType>(3), 0, 3},  // unknown origin: nothing moves
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeOf([&] { s->seek(c.offset, c.from); }), c.code) << c.offset << " from " << c.from;
    EXPECT_EQ(s->tell(), c.after) << c.offset << " from " << c.from;
  }

  char buf[16] = {};
  s->seek(0, OdStreamBuf::kSeekFromStart);
  // After 'h' the position is 1 with 4 bytes left: asking for 10 raises end of file, then exactly
  // 4 read "ello" and reach the end.
  EXPECT_EQ(s->getByte(), 'h');
  EXPECT_EQ(codeOf([&] { s->getBytes(buf, 10); }), eEndOfFile);
  EXPECT_EQ(s->tell(), 1u);  // a refused read moves nothing
  s->getBytes(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_TRUE(s->isEof());
  // At the end one failed read is both a file exception and, seen as a plain OdError, the end of
  // file code.
  EXPECT_TRUE(raisesFileException([&] { s->getByte(); }));
  EXPECT_EQ(codeOf([&] { s->getByte(); }), eEndOfFile);
}

TEST(MappedFileStream, RefusesWritingAndOddFiles) {
  TempFolder t;
  t.write("f", "abc");
  auto s = openRead(t.name("f"));
  EXPECT_EQ(codeOf([&] { s->putByte(1); }), eFileWriteError);
  EXPECT_EQ(codeOf([&] { s->putBytes("x", 1); }), eFileWriteError);
  EXPECT_EQ(codeOf([&] { s->truncate(); }), eFileWriteError);
  EXPECT_EQ(t.read("f"), "abc");

  // One fresh stream takes every failing open below, so the last checks show that failures leave
  // it closed and without a file name.
  auto fresh = CMappedFileStream::createObject();
  EXPECT_EQ(codeOf([&] { fresh->open(t.name("f"), 0, Oda_GENERIC_READ | Oda_GENERIC_WRITE, Oda_OPEN_EXISTING); }),
            eCantOpenFile);
  EXPECT_EQ(codeOf([&] { fresh->open(t.name("missing"), 0, Oda_GENERIC_READ, Oda_OPEN_EXISTING); }), eCantOpenFile);
  EXPECT_EQ(codeOf([&] { fresh->open(OdString(t.root().string()), 0, Oda_GENERIC_READ, Oda_OPEN_EXISTING); }),
            eCantOpenFile);  // a folder
  EXPECT_EQ(codeOf([&] { fresh->open(t.name("f"), 0, Oda_GENERIC_READ, 9); }), eCantOpenFile);
  EXPECT_EQ(codeOf([&] { fresh->open(OdString(), 0, Oda_GENERIC_READ, Oda_OPEN_EXISTING); }), eNoFileName);
  // Emptying through a read-only stream is refused and leaves the file whole.
  EXPECT_EQ(codeOf([&] { fresh->open(t.name("f"), 0, Oda_GENERIC_READ, Oda_TRUNCATE_EXISTING); }), eCantOpenFile);
  EXPECT_EQ(t.read("f"), "abc");
  // Opening a FIFO must neither hang nor succeed.
  ASSERT_EQ(::mkfifo(t.path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(codeOf([&] { fresh->open(t.name("pipe"), 0, Oda_GENERIC_READ, Oda_OPEN_EXISTING); }), eCantOpenFile);
  EXPECT_FALSE(fresh->isOpen());
  EXPECT_TRUE(fresh->fileName().isEmpty());
}

TEST(MappedFileStream, UnmappedFilesUseTheFileCalls) {
  TempFolder t;
  t.write("empty", "");
  auto e = openRead(t.name("empty"));
  EXPECT_FALSE(e->isMapped());
  EXPECT_EQ(e->length(), 0u);
  EXPECT_TRUE(e->isEof());
  EXPECT_EQ(codeOf([&] { e->getByte(); }), eEndOfFile);

  // "Open always" creates a missing file (empty, so read through the file calls) and maps an
  // existing one.
  auto created = openRead(t.name("new"), Oda_OPEN_ALWAYS);
  EXPECT_TRUE(std::filesystem::exists(t.path("new")));
  EXPECT_FALSE(created->isMapped());
  t.write("g", "0123456789");
  EXPECT_TRUE(openRead(t.name("g"), Oda_OPEN_ALWAYS)->isMapped());

  // Unmapped: writes fail on the read-only handle.
  EXPECT_EQ(codeOf([&] { e->putByte(1); }), eFileWriteError);
  EXPECT_EQ(codeOf([&] { e->truncate(); }), eFileInternalError);
}

TEST(MappedFileStream, FileThatShrinksGivesEndOfFile) {
  TempFolder t;
  t.write("big", std::string(300000, 'x'));
  auto s = openRead(t.name("big"));
  ASSERT_TRUE(s->isMapped());
  // The file is cut to 10 bytes while open; reads past the new end raise end of file, although
  // they lie inside the 300000 bytes seen at open.
  std::filesystem::resize_file(t.path("big"), 10);
  s->seek(200000, OdStreamBuf::kSeekFromStart);
  EXPECT_EQ(codeOf([&] { s->getByte(); }), eEndOfFile);
  char buf[100000];
  s->seek(0, OdStreamBuf::kSeekFromStart);
  EXPECT_EQ(codeOf([&] { s->getBytes(buf, sizeof buf); }), eEndOfFile);
}

TEST(MappedFileStream, PositionsBeyondFourGigabytes) {
  TempFolder t;
  // resize_file makes the file without writing its bytes, and they read back as zero; the last
  // position, 2^32 + 4095, needs more than 32 bits.
  const std::uint64_t size = (std::uint64_t(1) << 32) + 4096;
  {
    std::ofstream(t.path("sparse"), std::ios::binary);
    std::filesystem::resize_file(t.path("sparse"), size);
  }
  auto s = openRead(t.name("sparse"));
  EXPECT_EQ(s->length(), size);
  EXPECT_EQ(s->seek(-1, OdStreamBuf::kSeekFromEnd), size - 1);
  EXPECT_EQ(s->getByte(), 0);
  EXPECT_TRUE(s->isEof());
}

TEST(MappedFileStream, CopyRanges) {
  TempFolder t;
  t.write("c", "0123456789");
  auto s = openRead(t.name("c"));
  s->seek(4, OdStreamBuf::kSeekFromStart);

  struct Case {
    std::uint64_t start, end;
    int code;
    const char* copied;
  };
  // Start and end both 0 copy from the current position, 4, to the end; an end not beyond the
  // start copies nothing; an end past the 10 bytes raises end of file and copies nothing.
  const Case cases[] = {
      {0, 0, 0, "456789"},                 // from the position to the end
      {2, 5, 0, "234"},    {5, 5, 0, ""},  // end not beyond start: nothing
      {7, 3, 0, ""},       {8, 11, eEndOfFile, ""},
  };
  for (const auto& c : cases) {
    auto dest = OdMemoryStream::createNew();
    EXPECT_EQ(codeOf([&] { s->copyDataTo(dest.get(), c.start, c.end); }), c.code) << c.start << ".." << c.end;
    EXPECT_EQ(std::string(dest->data().begin(), dest->data().end()), c.copied) << c.start << ".." << c.end;
    EXPECT_EQ(s->tell(), 4u);  // the mapped stream's position never moves
  }
  EXPECT_EQ(codeOf([&] { s->copyDataTo(nullptr, 1, 2); }), eNullObjectPointer);
}

TEST(Win32FileStream, BuffersUpToEightKilobytes) {
  TempFolder t;
  auto s = openWrite(t.name("w"));
  // 8192 bytes fill the buffer exactly: nothing is on disk yet, while tell and length already
  // count them.
  for (int i = 0; i < 8192; ++i) s->putByte(static_cast<std::uint8_t>(i));
  EXPECT_EQ(std::filesystem::file_size(t.path("w")), 0u);
  EXPECT_EQ(s->bufferedCount(), 8192u);
  EXPECT_EQ(s->tell(), 8192u);
  EXPECT_EQ(s->length(), 8192u);
  EXPECT_TRUE(s->isEof());  // buffered bytes are not counted
  s->putByte(0xAA);         // the full buffer goes to the file first
  EXPECT_EQ(std::filesystem::file_size(t.path("w")), 8192u);
  EXPECT_EQ(s->bufferedCount(), 1u);

  // A block larger than the buffer goes straight to the file, after the buffered bytes.
  const std::string block(8193, 'B');
  s->putBytes(block.data(), static_cast<std::uint32_t>(block.size()));
  EXPECT_EQ(s->bufferedCount(), 0u);
  // The single buffered byte goes out before the large block, so the file holds 8192 + 1 + 8193 =
  // 16386 bytes.
  EXPECT_EQ(std::filesystem::file_size(t.path("w")), 8192u + 1 + 8193);

  // Blocks that still fit join the buffer; one that would overflow it flushes it first.
  s->putBytes("12345", 5);
  EXPECT_EQ(s->bufferedCount(), 5u);
  const std::string fill(8190, 'f');
  // 5 buffered plus 8190 would make 8195, more than the buffer holds, so the 5 bytes go to disk
  // first and the 8190 wait in the buffer until close.
  s->putBytes(fill.data(), static_cast<std::uint32_t>(fill.size()));
  EXPECT_EQ(s->bufferedCount(), 8190u);
  EXPECT_EQ(std::filesystem::file_size(t.path("w")), 8192u + 1 + 8193 + 5);
  s->close();
  const std::string all = t.read("w");
  ASSERT_EQ(all.size(), 8192u + 1 + 8193 + 5 + 8190);
  EXPECT_EQ(static_cast<unsigned char>(all[8192]), 0xAA);
  EXPECT_EQ(all.substr(8192 + 1 + 8193, 5), "12345");
}

TEST(Win32FileStream, ReadAfterWriteSeesTheBufferedBytes) {
  TempFolder t;
  auto s = openWrite(t.name("rw"), Oda_GENERIC_READ | Oda_GENERIC_WRITE);
  s->putBytes("abcdef", 6);
  EXPECT_EQ(s->tell(), 6u);
  EXPECT_EQ(s->length(), 6u);
  // After the seek the file on disk holds all six bytes.
  EXPECT_EQ(s->seek(1, OdStreamBuf::kSeekFromStart), 1u);  // writes the buffer out first
  EXPECT_EQ(t.read("rw"), "abcdef");
  char buf[3];
  s->getBytes(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "bcd");
  // From position 4 only 2 bytes remain, so a 3-byte read raises end of file; a seek to 4 - 100
  // lands before the start and is refused.
  EXPECT_EQ(codeOf([&] { s->getBytes(buf, 3); }), eEndOfFile);  // short read
  EXPECT_EQ(codeOf([&] { s->seek(-100, OdStreamBuf::kSeekFromCurrent); }), eFileInternalError);

  // Truncation ends the file at the file pointer.
  s->seek(2, OdStreamBuf::kSeekFromStart);
  s->truncate();
  EXPECT_TRUE(s->isEof());
  s->putByte('Z');
  s->close();
  EXPECT_EQ(t.read("rw"), "abZ");
}

TEST(Win32FileStream, OpenRulesAndDispositions) {
  TempFolder t;
  t.write("keep", "old");
  auto s = CWin32FileStream::createObject();
  struct Case {
    const char* name;
    std::uint32_t access;
    std::uint32_t disposition;
    int code;
    const char* after;
  };
  // The cases reuse one stream and run in order: the truncating case comes after every case that
  // still expects "old" in the file, and a failed open of a missing file must not create it.
  const Case cases[] = {
      {"keep", Oda_GENERIC_READ, Oda_OPEN_EXISTING, eCantOpenFile, "old"},  // read-only: not this stream
      {"keep", Oda_GENERIC_WRITE, Oda_CREATE_NEW, eCantOpenFile, "old"},    // exists already
      {"keep", Oda_GENERIC_WRITE, Oda_OPEN_EXISTING, 0, "old"},
      {"keep", Oda_GENERIC_WRITE, 0, eCantOpenFile, "old"},
      {"keep", Oda_GENERIC_WRITE, Oda_TRUNCATE_EXISTING, 0, ""},
      {"none", Oda_GENERIC_WRITE, Oda_OPEN_EXISTING, eCantOpenFile, nullptr},
      {"none", Oda_GENERIC_WRITE, Oda_TRUNCATE_EXISTING, eCantOpenFile, nullptr},
      {"made", Oda_GENERIC_WRITE, Oda_OPEN_ALWAYS, 0, ""},
      {"new", Oda_GENERIC_WRITE, Oda_CREATE_NEW, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeOf([&] { s->open(t.name(c.name), Oda_ShareDenyRead, c.access, c.disposition); }), c.code) << c.name;
    EXPECT_EQ(s->isOpen(), c.code == 0) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(s->getShareMode(), Oda_ShareDenyRead);
    }
    s->close();
    // Closing resets the share mode to 0 whether or not the open worked.
    EXPECT_EQ(s->getShareMode(), 0);
    if (c.after) {
      EXPECT_EQ(t.read(c.name), c.after) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(t.path(c.name))) << c.name;
    }
  }
}

TEST(Win32FileStream, CopyMovesToTheEnd) {
  TempFolder t;
  auto s = openWrite(t.name("src"), Oda_GENERIC_READ | Oda_GENERIC_WRITE);
  const std::string text(200000, 'q');
  s->putBytes(text.data(), static_cast<std::uint32_t>(text.size()));
  s->putBytes("tail", 4);  // still buffered
  s->seek(10, OdStreamBuf::kSeekFromStart);
  auto dest = OdMemoryStream::createNew();
  // Unlike the mapped stream, this copy takes the 200004 - 10 = 199994 bytes from the position,
  // including the still-buffered tail, and leaves the position at the end.
  s->copyDataTo(dest.get());  // from the position to the end, in chunks
  EXPECT_EQ(dest->length(), 200004u - 10);
  EXPECT_EQ(s->tell(), 200004u);
  auto part = OdMemoryStream::createNew();
  // Bytes 199999 to 200002 are the last 'q' and "tai"; the position is left at the range's end,
  // 200003, while a copy that fails moves nothing.
  s->copyDataTo(part.get(), 199999, 200003);
  EXPECT_EQ(std::string(part->data().begin(), part->data().end()), "qtai");
  EXPECT_EQ(s->tell(), 200003u);
  EXPECT_EQ(codeOf([&] { s->copyDataTo(part.get(), 5, 300000); }), eEndOfFile);
  EXPECT_EQ(s->tell(), 200003u);
}

TEST(Win32FileStream, FailedWriteSetsTheErrorFlag) {
  TempFolder t;
  // A file size limit makes the system refuse the write, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 10000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto s = openWrite(t.name("full"));
  const std::string block(20000, 'x');
  bool plain = false;
  try {
    // 20000 bytes are more than the buffer holds, so they go straight to the file and run into the
    // 10000-byte limit.
    s->putBytes(block.data(), static_cast<std::uint32_t>(block.size()));
  } catch (const OdError_FileException&) {
  } catch (const OdError& e) {
    plain = e.code() == eFileWriteError && e.description().toUtf8().find("full") != std::string::npos;
  }
  EXPECT_TRUE(plain) << "a failed write raises the plain error with the file's name";
  s->putBytes("abc", 3);  // buffered; not written again on close because of the error flag
  EXPECT_NO_THROW(s->close());
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_LE(std::filesystem::file_size(t.path("full")), 10000u);
}

// Random seeks and reads of every size, compared with the bytes of the file: the read-ahead
// window must never hand out stale or shifted bytes.
TEST(MappedFileStream, RandomReadsMatchTheFile) {
  TempFolder t;
  // A fixed-seed linear congruential generator fills the file with its top byte per step, so every
  // run reads the same 700001 bytes and takes the same 3000 steps.
  std::string bytes(700001, '\0');
  std::uint32_t x = 12345;
  for (auto& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  t.write("random", bytes);
  auto s = openRead(t.name("random"));
  ASSERT_TRUE(s->isMapped());
  std::vector<char> buf(200000);
  std::uint64_t pos = 0;
  for (int i = 0; i < 3000; ++i) {
    x = x * 1103515245u + 12345u;
    const std::uint32_t r = x >> 8;
    // Each step picks one of four moves from r % 4, while pos tracks where the stream must be:
    // seek anywhere, read a block, read a byte, or seek back.
    switch (r % 4) {
      case 0:
        pos = r % (bytes.size() + 1);
        ASSERT_EQ(s->seek(static_cast<std::int64_t>(pos), OdStreamBuf::kSeekFromStart), pos);
        break;
      case 1: {
        // Only reads with r % 4 == 1 get here, and half of those have r % 8 == 1 and may be up to
        // 199999 bytes; the rest stay under 300.
        const std::uint32_t n = (r >> 4) % (r % 8 == 1 ? 200000u : 300u);
        if (pos + n > bytes.size()) {
          ASSERT_EQ(codeOf([&] { s->getBytes(buf.data(), n); }), eEndOfFile);
        } else {
          s->getBytes(buf.data(), n);
          ASSERT_EQ(std::string_view(buf.data(), n), std::string_view(bytes).substr(pos, n)) << i;
          pos += n;
        }
        break;
      }
      case 2:
        if (pos < bytes.size()) {
          ASSERT_EQ(static_cast<char>(s->getByte()), bytes[pos]) << i;
          ++pos;
        }
        break;
      default: {
        // Steps back at most 99999 bytes and never before the start.
        const auto back = static_cast<std::int64_t>(std::min<std::uint64_t>(pos, (r >> 4) % 100000));
        pos -= static_cast<std::uint64_t>(back);
        ASSERT_EQ(s->seek(-back, OdStreamBuf::kSeekFromCurrent), pos);
        break;
      }
    }
    // Every move, refused reads included, must leave the stream where the model says.
    ASSERT_EQ(s->tell(), pos);
  }
}
