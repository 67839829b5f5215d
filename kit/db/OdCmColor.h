#pragma once

#include <cstdint>
#include <memory>

#include "kit/base/OdString.h"

// An entity or layer colour: by layer, by block, an AutoCAD colour index (1..255), a true colour,
// or the foreground colour (index 7 drawn black on white, white on black).
class OdCmColor {
public:
  enum ColorMethod : std::uint8_t {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kForeground = 0xC5,
    kNone = 0xC8
  };

  OdCmColor() = default;
  explicit OdCmColor(ColorMethod m) : m_method(m) {}
  OdCmColor(const OdCmColor& o);
  OdCmColor(OdCmColor&&) noexcept = default;
  OdCmColor& operator=(const OdCmColor& o);
  OdCmColor& operator=(OdCmColor&&) noexcept = default;
  ~OdCmColor() = default;
  static OdCmColor fromIndex(int aci);  // 0 by block, 256 by layer, 257 none, else ACI 1..255
  static OdCmColor fromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);

  ColorMethod colorMethod() const { return m_method; }
  bool isByLayer() const { return m_method == kByLayer; }
  bool isByBlock() const { return m_method == kByBlock; }
  bool isByACI() const { return m_method == kByACI || m_method == kForeground; }
  bool isByColor() const { return m_method == kByColor; }
  bool isNone() const { return m_method == kNone; }

  // ACI of the colour: 0 by block, 256 by layer, 7 foreground, the index, or for a true colour
  // the index it was stored with (0 when none was stored).
  int colorIndex() const;
  void setColorIndex(int aci) { *this = fromIndex(aci); }
  void setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  std::uint8_t red() const { return (m_rgb >> 16) & 0xFF; }
  std::uint8_t green() const { return (m_rgb >> 8) & 0xFF; }
  std::uint8_t blue() const { return m_rgb & 0xFF; }
  std::uint32_t rgb() const { return m_rgb; }  // 0x00RRGGBB for true colours

  // Colour book name ("RAL CLASSIC$RAL 1000") when a named colour was stored.
  const OdString& colorName() const;
  void setColorName(const OdString& name);

  bool operator==(const OdCmColor& o) const;

private:
  ColorMethod m_method = kByLayer;
  std::uint8_t m_aci = 0;
  std::uint32_t m_rgb = 0;
  // Few colours are named: the name lives apart so that every entity's colour stays small.
  std::unique_ptr<OdString> m_colorName;
};
