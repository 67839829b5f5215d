/*
 * Implements copying, comparison and conversion between colour index and true colour. The optional
 * name sits behind a pointer: the copy constructor duplicates the string, and copy assignment
 * builds a copy that the defaulted move assignment then takes over. Equality compares names
 * through colorName(), so an absent name equals an empty one.
 */
#include "kit/db/OdCmColor.h"

OdCmColor::OdCmColor(const OdCmColor& o)
    : m_method(o.m_method),
      m_aci(o.m_aci),
      m_rgb(o.m_rgb),
      m_colorName(o.m_colorName ? std::make_unique<OdString>(*o.m_colorName) : nullptr) {}

OdCmColor& OdCmColor::operator=(const OdCmColor& o) {
  if (this != &o) *this = OdCmColor(o);
  return *this;
}

const OdString& OdCmColor::colorName() const {
  static const OdString kNoName;
  return m_colorName ? *m_colorName : kNoName;
}

void OdCmColor::setColorName(const OdString& name) {
  // An empty name frees the storage instead of keeping an empty string.
  if (name.isEmpty())
    m_colorName.reset();
  else
    m_colorName = std::make_unique<OdString>(name);
}

bool OdCmColor::operator==(const OdCmColor& o) const {
  return m_method == o.m_method && m_aci == o.m_aci && m_rgb == o.m_rgb && colorName() == o.colorName();
}

OdCmColor OdCmColor::fromIndex(int aci) {
  OdCmColor c;
  if (aci == 0) {
    c.m_method = kByBlock;
  } else if (aci == 256) {
    c.m_method = kByLayer;
  } else if (aci == 257) {
    c.m_method = kNone;
  } else if (aci >= 1 && aci <= 255) {
    c.m_method = kByACI;
    c.m_aci = static_cast<std::uint8_t>(aci);
  } else {
    c.m_method = kByLayer;  // out of range: treated as by layer, as the files' readers do
  }
  return c;
}

OdCmColor OdCmColor::fromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  OdCmColor c;
  c.setRGB(r, g, b);
  return c;
}

int OdCmColor::colorIndex() const {
  switch (m_method) {
    case kByBlock: return 0;
    case kByLayer: return 256;
    case kNone: return 257;
    case kForeground: return 7;
    case kByACI: return m_aci;
    case kByColor: return m_aci;
  }
  return 256;
}

void OdCmColor::setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // A true colour keeps an index it already had. For example, fromIndex(5) then setRGB(255, 0, 0)
  // gives rgb 0xFF0000 and colorIndex() 5, while a colour that was by layer gets index 0.
  std::uint8_t keepAci = (m_method == kByACI || m_method == kByColor) ? m_aci : 0;
  m_method = kByColor;
  m_aci = keepAci;
  m_rgb = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}
