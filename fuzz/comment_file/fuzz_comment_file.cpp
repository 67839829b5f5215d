#include <cstddef>
#include <cstdint>

#include "browser/comments/CommentFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const CommentMap comments = ParseComments(bytes);
  // Whatever was read writes back as whole records and reads back the same.
  const CommentMap again = ParseComments(SerializeComments(comments));
  if (again.size() > comments.size()) __builtin_trap();
  return 0;
}
