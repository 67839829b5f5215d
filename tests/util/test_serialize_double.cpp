/*
 * Checks that SerializeDouble moves a double through a CArchive over an in-memory binary
 * std::stringbuf. Stored writes a list of values with a chosen archive buffer size and returns the
 * bytes. The tests compare those bytes with the archive's own operator<<, read them back at
 * several buffer sizes, and cut them short to check that a failed read leaves the target alone and
 * marks the archive not Good.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "util/SerializeDouble.h"

namespace {

// The archive lives in its own block, so the buffer's text is taken only after the archive has
// been destroyed.
std::string Stored(const std::vector<double>& values, std::size_t bufferSize) {
  std::stringbuf sb(std::ios::out | std::ios::binary);
  {
    CArchive ar(&sb, CArchive::store, bufferSize);
    for (double v : values) SerializeDouble(ar, &v);
  }
  return sb.str();
}

TEST(SerializeDouble, BytesAreLittleEndianLowWordFirst) {
  const std::string bytes = Stored({1.0}, 4096);
  // 1.0 is 0x3FF0000000000000.
  const std::string expected("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8);
  EXPECT_EQ(bytes, expected);
}

// The values include both zeros, a denormal and infinity, whose bytes must match those written by
// ar << v with the default buffer size.
TEST(SerializeDouble, SameBytesAsTheArchivesOwnDoubles) {
  const double values[] = {
      0.0, -0.0, 1.5, -2.25e300, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity()};
  std::stringbuf own(std::ios::out | std::ios::binary);
  {
    CArchive ar(&own, CArchive::store);
    for (double v : values) ar << v;
  }
  EXPECT_EQ(Stored(std::vector<double>(std::begin(values), std::end(values)), 4096), own.str());
}

TEST(SerializeDouble, RoundTripsAcrossBufferBoundaries) {
  // A small buffer forces flushes and refills in the middle of the values.
  std::vector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(i * 1.1 - 37.0);
  values.push_back(std::numeric_limits<double>::quiet_NaN());
  // Sizes 1, 17 and 22 are not multiples of 8, so doubles straddle a buffer end; for instance 17 =
  // 2 × 8 + 1.
  for (std::size_t bufferSize : {1u, 17u, 22u, 4096u}) {
    std::stringbuf sb(Stored(values, bufferSize), std::ios::in | std::ios::binary);
    CArchive ar(&sb, CArchive::load, bufferSize);
    for (double expected : values) {
      double got = 0.0;
      SerializeDouble(ar, &got);
      // Bytes are compared rather than values because the final NaN never compares equal to
      // itself.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << expected << " buffer " << bufferSize;
    }
    EXPECT_TRUE(ar.Good());
  }
}

// 13 bytes hold the first double whole (8 bytes) and only 5 bytes of the second.
TEST(SerializeDouble, TruncatedDataLeavesTheValueUnchanged) {
  std::string bytes = Stored({3.5, 4.5}, 4096);
  bytes.resize(13);  // the second double is cut short
  std::stringbuf sb(bytes, std::ios::in | std::ios::binary);
  CArchive ar(&sb, CArchive::load);
  double a = 0.0, b = -1.0;
  SerializeDouble(ar, &a);
  EXPECT_EQ(a, 3.5);
  SerializeDouble(ar, &b);
  EXPECT_EQ(b, -1.0);
  EXPECT_FALSE(ar.Good());
  SerializeDouble(ar, nullptr);  // ignored
}

TEST(SerializeDouble, LoadingOperatorNeedsBothWords) {
  std::stringbuf sb(std::string("\x01\x02\x03\x04\x05", 5), std::ios::in | std::ios::binary);
  CArchive ar(&sb, CArchive::load);
  double d = 7.0;
  ar >> d;
  EXPECT_EQ(d, 7.0);
  EXPECT_FALSE(ar.Good());
}

}  // namespace
