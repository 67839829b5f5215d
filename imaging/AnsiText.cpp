/*
 * Turns bytes in a legacy code page, chosen by a character set number, into a QString through
 * iconv.
 */
#include "imaging/GdiPlayback.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace imaging {
namespace {

const char* encodingOf(int charset) {
  switch (charset) {
    case 0: return "CP1252";
    case 77: return "MACINTOSH";
    case 128: return "CP932";
    case 130: return "JOHAB";
    case 134: return "CP936";
    case 136: return "CP950";
    case 161: return "CP1253";
    case 162: return "CP1254";
    case 163: return "CP1258";
    case 177: return "CP1255";
    case 178: return "CP1256";
    case 186: return "CP1257";
    case 204: return "CP1251";
    case 222: return "CP874";
    case 238: return "CP1250";
    case 255: return "CP437";
    default: return "CP949";  // Hangul, and the default character set on the systems we serve
  }
}

}  // namespace

QString DecodeAnsiText(const char* bytes, int length, int charset) {
  if (length <= 0) return {};
  bool ascii = true;
  for (int i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
  // Pure ASCII and charset 2 are taken byte for byte as Latin-1, as is any text whose encoding
  // iconv cannot open.
  if (ascii || charset == 2) return QString::fromLatin1(bytes, length);

  iconv_t cd = iconv_open("UTF-16LE", encodingOf(charset));
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes, length);
  // Output space is twice the input length plus four units: 3 bytes give 10 units, or 20 bytes of
  // space.
  std::u16string out(size_t(length) * 2 + 4, u'\0');
  char* in = const_cast<char*>(bytes);
  size_t inLeft = size_t(length);
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dstLeft = out.size() * 2;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != size_t(-1)) break;
    // Stops when output space runs out, keeping what was converted so far.
    if (errno == E2BIG || dstLeft < 2) break;
    // An invalid or cut-off sequence: show a replacement character and go on after it.
    *reinterpret_cast<char16_t*>(dst) = u'\uFFFD';
    dst += 2, dstLeft -= 2;
    ++in, --inLeft;
  }
  iconv_close(cd);
  // Units written are the used bytes over two: 20 bytes of space with 14 left gives 3 units.
  const size_t units = (out.size() * 2 - dstLeft) / 2;
  return QString::fromUtf16(out.data(), qsizetype(units));
}

}  // namespace imaging
