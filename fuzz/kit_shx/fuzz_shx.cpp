#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/text/ShxFont.h"

// Parses any bytes as an SHX font and runs a spread of its shapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto font = ShxFont::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!font) return 0;
  for (std::uint32_t code : {0x20u, 0x41u, 0x4Cu, 0x7Fu, 0x81u, 0xB0A1u, 0xAC00u, 1u, 2u, 130u})
    (void)font->outline(code, code & 1);
  return 0;
}
