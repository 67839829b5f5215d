// Text from files: UTF-8 checks and legacy code pages, as drawings, plot style tables and comment
// files hand them over. The first byte picks the code page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/base/OdCodePage.h"
#include "kit/base/OdString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64 * 1024) return 0;
  static constexpr int kCodePages[] = {0,    949,  932,  936,  950,  874,  1250, 1251, 1252,  1253,
                                       1254, 1255, 1256, 1257, 1258, 1361, 437,  866,  65001, 12345};
  const int cp = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Well-formed UTF-8 survives the trip through the kit's UTF-16 string unchanged.
  const OdString text = OdString::fromUtf8(bytes);
  if (odIsValidUtf8(bytes) && text.toUtf8() != bytes) std::abort();
  if (!odIsValidUtf8(text.toUtf8())) std::abort();

  const OdString decoded = odDecode(bytes, cp);
  const std::string encoded = odEncode(decoded, cp);
  (void)odCodePageFromName(bytes);
  (void)encoded;
  return 0;
}
