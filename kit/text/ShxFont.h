#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/ge/OdGePoint2d.h"

// A compiled SHX file: a shape file, a big font (double-byte codes, used for CJK code pages) or a
// unifont (Unicode codes). Parsing checks every length and offset against the file; a damaged
// file gives a null font, a damaged shape draws what its valid bytes say.
class ShxFont {
public:
  enum Kind { kShapes, kBigFont, kUniFont };

  // Strokes of one shape in font units, and where the pen ends (the advance).
  struct Outline {
    std::vector<std::vector<OdGePoint2d>> strokes;
    OdGeVector2d advance;
  };

  // Null when the bytes are not an SHX file this reader understands.
  static std::shared_ptr<const ShxFont> parse(std::string_view bytes, std::string* error = nullptr);
  static std::shared_ptr<const ShxFont> load(const std::string& path, std::string* error = nullptr);

  Kind kind() const { return m_kind; }
  const std::string& name() const { return m_name; }
  // Height of an upper-case letter above the baseline, and the descent, in font units.
  double above() const { return m_above; }
  double below() const { return m_below; }
  // Bit 1 of the modes byte: the font also has vertical forms.
  bool hasVerticalModes() const { return m_modes & 2; }
  std::size_t shapeCount() const { return m_shapes.size(); }

  bool hasShape(std::uint32_t code) const { return m_shapes.count(code) != 0; }
  // True when a byte opens a double-byte code of this big font.
  bool isLeadByte(unsigned char b) const;

  // Runs the shape's program. Unknown codes give an empty outline with no advance.
  Outline outline(std::uint32_t code, bool vertical = false) const;

  // The code of a shape by its name (shape files; names compared without case); 0 when none.
  std::uint32_t codeOf(std::string_view name) const;

  // Raw program bytes (the shape's name removed); empty view when missing.
  std::string_view program(std::uint32_t code) const;

private:
  friend class ShxShapeRunner;
  Kind m_kind = kShapes;
  std::string m_name;
  double m_above = 0, m_below = 0;
  int m_modes = 0;
  std::vector<std::pair<unsigned, unsigned>> m_escapes;                                 // big font lead-byte ranges
  std::string m_data;                                                                   // the whole file
  std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> m_shapes;  // code -> program span
  std::unordered_map<std::string, std::uint32_t> m_names;                               // upper-case shape name -> code
};
