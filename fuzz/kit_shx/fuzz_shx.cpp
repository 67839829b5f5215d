#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/text/ShxFont.h"
#include "kit/text/TextCodes.h"

// Parses any bytes as an SHX font and runs a spread of its shapes; the same bytes, read as text,
// go through the MTEXT formatting and %% code readers (text of drawings is outside input too).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto font = ShxFont::parse(bytes)) {
    for (std::uint32_t code : {0x20u, 0x41u, 0x4Cu, 0x7Fu, 0x81u, 0xB0A1u, 0xAC00u, 1u, 2u, 130u})
      (void)font->outline(code, code & 1);
    // Shapes by name, as SHAPE entities find them.
    if (std::uint32_t code = font->codeOf(bytes.substr(0, 8))) (void)font->outline(code, true);
  }
  const OdString text = OdString::fromUtf8(bytes.substr(0, 4096));
  (void)decodeTextCodes(text);
  MTextFormat base;
  base.height = 2.5;
  (void)parseMText(text, base);
  return 0;
}
