/*
 * Counts every warning but keeps and forwards only the first 200 to the host, with one suppression
 * notice at the 201st; it also spells handles as uppercase hex.
 */
#include "kit/dwg/DwgWarnings.h"

#include <charconv>

#include "kit/services/OdDbHostAppServices.h"

void DwgWarnings::warn(const std::string& text) {
  ++m_count;
  constexpr std::uint64_t kMaxReported = 200;
  if (m_count <= kMaxReported) m_messages.push_back(text);
  if (!m_host) return;
  if (m_count <= kMaxReported)
    m_host->warning(OdString(text));
  else if (m_count == kMaxReported + 1)
    m_host->warning(OdString("DWG: further warnings suppressed"));
}

std::string dwgHandleText(std::uint64_t handle) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, handle, 16);
  std::string s(buf, r.ptr);
  // to_chars writes lowercase digits, so handle 0x2af first comes out as "2af" and ends as "2AF".
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
