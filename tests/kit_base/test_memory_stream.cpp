/*
 * Checks where an in-memory stream's position ends up at the end of its data, and copying a byte
 * range into another stream.
 */
#include <gtest/gtest.h>

#include "kit/base/OdMemoryStream.h"

TEST(OdMemoryStream, WriteSeekReadAndEndOfFile) {
  auto s = OdMemoryStream::createNew();
  std::vector<std::uint8_t> bytes(5000);
  // The cast wraps i * 7 modulo 256, so neighbouring bytes differ and a read at the wrong offset
  // gives a different value.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  s->putBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(s->length(), 5000u);
  EXPECT_TRUE(s->isEof());
  // Ten back from the end is offset 4990. Reading that byte leaves the position at 4991.
  s->seek(-10, OdStreamBuf::kSeekFromEnd);
  EXPECT_EQ(s->getByte(), bytes[4990]);
  std::uint8_t buf[16];
  try {
    s->getBytes(buf, 16);
    FAIL() << "read past the end";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eEndOfFile);
  }
  EXPECT_EQ(s->tell(), 4991u);  // a failed read moves nothing
  // Seeking past the end is refused; it does not extend the stream.
  EXPECT_THROW(s->seek(1, OdStreamBuf::kSeekFromEnd), OdError);
}

TEST(OdMemoryStream, CopyDataToAnotherStream) {
  auto a = OdMemoryStream::createFrom("0123456789", 10);
  auto b = OdMemoryStream::createNew();
  // Copies offsets 2 up to but not including 6, which is four bytes.
  a->copyDataTo(b.get(), 2, 6);
  ASSERT_EQ(b->length(), 4u);
  EXPECT_EQ(std::string(b->data().begin(), b->data().end()), "2345");
}
