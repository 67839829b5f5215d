// Objects decoded on many threads give the database a one-by-one read gives.
#include <gtest/gtest.h>

#include "tests/common/SameDatabase.h"
#include "tests/kit_dwg/DwgTestFiles.h"

namespace {

OdDbDatabasePtr readWith(const std::vector<char>& bytes, unsigned threads) {
  auto s = OdMemoryStream::createFrom(bytes.data(), bytes.size());
  return odReadDwg(s.get(), nullptr, threads);
}

TEST(DwgParallelRead, EverySampleGivesTheDatabaseOfAOneByOneRead) {
  const auto files = sampleDwgFiles(true);
  if (files.empty()) GTEST_SKIP() << "no sample drawings";
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const auto bytes = readBytes(path);
    OdDbDatabasePtr one, many;
    try {
      one = readWith(bytes, 1);
    } catch (const OdError&) {
      EXPECT_THROW(readWith(bytes, 8), OdError);
      continue;
    }
    ASSERT_NO_THROW(many = readWith(bytes, 8));
    same_database::expectSameDatabase(*one, *many);
  }
}

}  // namespace
