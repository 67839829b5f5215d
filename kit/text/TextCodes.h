#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/base/OdString.h"

// One character of single-line text after its control codes were read.
struct TextChar {
  char32_t ch = 0;
  bool underline = false;
  bool overline = false;
};

// Reads the %% codes of TEXT and ATTRIB strings: %%c diameter, %%d degree, %%p plus-minus,
// %%u and %%o underline and overline on/off, %%% a percent sign, %%nnn the character nnn.
std::vector<TextChar> decodeTextCodes(const OdString& text);

// Inline formatting of MTEXT as it stands at one character.
struct MTextFormat {
  OdString fontName;  // empty: the style's font
  bool fontIsTrueType = false;
  bool bold = false, italic = false;
  double height = 1;  // absolute text height
  double widthFactor = 1;
  double oblique = 0;   // degrees
  double tracking = 1;  // factor of the character spacing
  int aci = -1;         // -1: the entity's colour
  bool hasRgb = false;
  std::uint32_t rgb = 0;
  bool underline = false, overline = false, strike = false;
};

// A piece of MTEXT content: a character, a tab, or a stacked fraction.
struct MTextItem {
  enum Kind { kChar, kTab, kStack };
  Kind kind = kChar;
  char32_t ch = 0;
  MTextFormat format;
  OdString top, bottom;  // stack parts
  char stackType = '/';  // '/' horizontal bar, '#' diagonal, '^' tolerance (no bar)
};

struct MTextParagraph {
  std::vector<MTextItem> items;
  int alignment = -1;        // -1 as the attachment, 0 left, 1 centre, 2 right, 3 justified
  bool columnBreak = false;  // starts after \N: in the next column of text that has columns
};

// Splits MTEXT contents into paragraphs (\P, line feeds, \N column breaks) and items, applying the
// formatting codes ({ }, \f \F \H \W \Q \T \C \c \L \l \O \o \K \k \A \p \S \~ and escapes).
// Unknown codes are skipped; depth of braces and the count of items are bounded.
std::vector<MTextParagraph> parseMText(const OdString& contents, const MTextFormat& base);

// UTF-16 to code points (unpaired surrogates become U+FFFD).
std::u32string toCodePoints(const OdString& text);
