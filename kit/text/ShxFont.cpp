/*
 * Reads compiled SHX files into an ShxFont. load pulls a whole file into memory and hands it to
 * parse, which checks the AutoCAD-86 header and then, by the signature word, walks the shape-file,
 * big-font or unifont index with the bounds-checked Reader. Each shape is kept as an offset and
 * length into the font's own copy of the file, with its name removed by programSpan, so program
 * returns views that live as long as the font. Code 0 is the information shape, whose name, above,
 * below and modes bytes fill the font's metrics.
 */
#include "kit/text/ShxFont.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// SHX files are small; anything bigger is not a font.
constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;

class Reader {
public:
  Reader(std::string_view d, std::size_t pos) : m_d(d), m_pos(pos) {}
  // All reads are little-endian and fail without moving the position when too few bytes remain, so
  // a truncated file stops parsing instead of reading past the end.
  bool u8(unsigned& v) {
    if (m_pos + 1 > m_d.size()) return false;
    v = static_cast<unsigned char>(m_d[m_pos++]);
    return true;
  }
  bool u16(unsigned& v) {
    if (m_pos + 2 > m_d.size()) return false;
    v = unsigned(static_cast<unsigned char>(m_d[m_pos])) | unsigned(static_cast<unsigned char>(m_d[m_pos + 1])) << 8;
    m_pos += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    unsigned lo, hi;
    if (!u16(lo) || !u16(hi)) return false;
    v = std::uint32_t(lo) | std::uint32_t(hi) << 16;
    return true;
  }
  std::size_t pos() const { return m_pos; }
  void seek(std::size_t p) { m_pos = p; }

private:
  std::string_view m_d;
  std::size_t m_pos;
};

bool fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

// Splits a definition (name, NUL, program) into the program span.
bool programSpan(std::string_view data, std::size_t off, std::size_t len,
                 std::pair<std::uint32_t, std::uint32_t>& span) {
  // Written as a subtraction so a huge len cannot overflow off + len. Example: off 100, len 10 and
  // a name "AB" plus its NUL give span {103, 7}.
  if (off > data.size() || len > data.size() - off) return false;
  const void* nul = std::memchr(data.data() + off, 0, len);
  if (!nul) return false;
  std::size_t nameLen = static_cast<const char*>(nul) - (data.data() + off) + 1;
  span = {std::uint32_t(off + nameLen), std::uint32_t(len - nameLen)};
  return true;
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

std::uint32_t ShxFont::codeOf(std::string_view name) const {
  // Names are stored upper-cased at parse time, so upper-casing the query makes the lookup ignore
  // case; 0 doubles as not found.
  auto it = m_names.find(upper(name));
  return it == m_names.end() ? 0 : it->second;
}

bool ShxFont::isLeadByte(unsigned char b) const {
  // Linear scan of inclusive ranges; only big fonts fill m_escapes, so other kinds have no lead
  // bytes.
  for (auto& r : m_escapes)
    if (b >= r.first && b <= r.second) return true;
  return false;
}

std::string_view ShxFont::program(std::uint32_t code) const {
  auto it = m_shapes.find(code);
  if (it == m_shapes.end()) return {};
  return std::string_view(m_data).substr(it->second.first, it->second.second);
}

std::shared_ptr<const ShxFont> ShxFont::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, "cannot open the font file");
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  // A failed tellg gives a negative size; that or a size over the cap stops here, before the
  // buffer is allocated.
  if (size < 0 || std::size_t(size) > kMaxFileSize) {
    fail(error, "font file too large");
    return nullptr;
  }
  in.seekg(0);
  std::string data(std::size_t(size), '\0');
  if (!in.read(data.data(), size)) {
    fail(error, "cannot read the font file");
    return nullptr;
  }
  return parse(data, error);
}

std::shared_ptr<const ShxFont> ShxFont::parse(std::string_view bytes, std::string* error) {
  // fail always returns false; the comma operator discards it so null is returned, and the message
  // goes to error when one was given.
  if (bytes.size() > kMaxFileSize) return fail(error, "font file too large"), nullptr;
  // The signature ends at the first 0x1a among the first 64 bytes. The fixed prefix has no such
  // byte, so a matching header puts eof at 11 or later and sig never starts past its end.
  const std::size_t eof = bytes.substr(0, 64).find('\x1a');
  if (eof == std::string_view::npos || bytes.substr(0, 11) != "AutoCAD-86 ")
    return fail(error, "not an SHX font"), nullptr;
  const std::string_view sig = bytes.substr(11, eof - 11);
  auto font = std::shared_ptr<ShxFont>(new ShxFont);
  font->m_data.assign(bytes);
  // data views the font's own copy, so the spans stored below index the same bytes program will
  // read.
  const std::string_view data = font->m_data;
  Reader r(data, eof + 1);
  std::pair<std::uint32_t, std::uint32_t> info{0, 0};
  bool haveInfo = false;

  if (sig.substr(0, 7) == "shapes ") {
    font->m_kind = kShapes;
    unsigned first, last, count;
    if (!r.u16(first) || !r.u16(last) || !r.u16(count)) return fail(error, "truncated shape index"), nullptr;
    std::vector<std::pair<unsigned, unsigned>> index;
    for (unsigned i = 0; i < count; ++i) {
      unsigned code, len;
      if (!r.u16(code) || !r.u16(len)) return fail(error, "truncated shape index"), nullptr;
      index.emplace_back(code, len);
    }
    // Definitions follow the index back to back in index order, so each one's offset is the sum of
    // the lengths before it.
    std::size_t off = r.pos();
    for (auto& [code, len] : index) {
      std::pair<std::uint32_t, std::uint32_t> span;
      if (!programSpan(data, off, len, span)) break;  // keep the shapes read so far
      if (code == 0) {
        info = {std::uint32_t(off), std::uint32_t(len)};
        haveInfo = true;
      } else {
        font->m_shapes.emplace(code, span);
        // The name lies between off and the NUL before the program. emplace keeps the first entry
        // for a duplicate name, and likewise the first span for a duplicate code.
        font->m_names.emplace(upper(data.substr(off, span.first - off - 1)), code);
      }
      off += len;
    }
  } else if (sig.substr(0, 8) == "bigfont ") {
    font->m_kind = kBigFont;
    unsigned itemLen, count, ranges;
    if (!r.u16(itemLen) || !r.u16(count) || !r.u16(ranges)) return fail(error, "truncated big font header"), nullptr;
    for (unsigned i = 0; i < ranges; ++i) {
      unsigned a, b;
      if (!r.u16(a) || !r.u16(b)) return fail(error, "truncated big font ranges"), nullptr;
      // Inclusive lead-byte ranges, checked by isLeadByte.
      font->m_escapes.emplace_back(a, b);
    }
    for (unsigned i = 0; i < count; ++i) {
      unsigned code, len;
      std::uint32_t off;
      // Big-font entries carry an absolute offset. A truncated index ends the loop but keeps
      // earlier entries, while a bad span skips only its own entry.
      if (!r.u16(code) || !r.u16(len) || !r.u32(off)) break;
      if (len == 0) continue;  // empty slot of the index
      std::pair<std::uint32_t, std::uint32_t> span;
      if (!programSpan(data, off, len, span)) continue;
      if (code == 0) {
        info = {off, std::uint32_t(len)};
        haveInfo = true;
      } else {
        font->m_shapes.emplace(code, span);
      }
    }
  } else if (sig.substr(0, 8) == "unifont ") {
    font->m_kind = kUniFont;
    std::uint32_t count;
    unsigned infoLen;
    if (!r.u32(count) || !r.u16(infoLen)) return fail(error, "truncated unifont header"), nullptr;
    std::size_t off = r.pos();
    // The information shape follows the header directly and is counted in count, hence the loop
    // from 1. Each other definition sits inline right after its code and length.
    if (off + infoLen > data.size()) return fail(error, "truncated unifont header"), nullptr;
    info = {std::uint32_t(off), std::uint32_t(infoLen)};
    haveInfo = true;
    r.seek(off + infoLen);
    for (std::uint32_t i = 1; i < count; ++i) {
      unsigned code, len;
      if (!r.u16(code) || !r.u16(len)) break;
      std::pair<std::uint32_t, std::uint32_t> span;
      if (!programSpan(data, r.pos(), len, span)) break;
      font->m_shapes.emplace(code, span);
      // Skips past the definition to the next entry's code.
      r.seek(r.pos() + len);
    }
  } else {
    return fail(error, "unknown SHX kind"), nullptr;
  }

  // The information shape: name, NUL, above, below, modes (and more that is not needed here).
  if (haveInfo) {
    std::string_view def = data.substr(info.first, info.second);
    std::size_t nul = def.find('\0');
    if (nul != std::string_view::npos) {
      font->m_name.assign(def.substr(0, nul));
      // above and below need two bytes after the NUL and modes a third; a shorter definition keeps
      // the 0 defaults.
      if (def.size() >= nul + 3) {
        font->m_above = static_cast<unsigned char>(def[nul + 1]);
        font->m_below = static_cast<unsigned char>(def[nul + 2]);
      }
      if (def.size() >= nul + 4) font->m_modes = static_cast<unsigned char>(def[nul + 3]);
    }
  }
  return font;
}
