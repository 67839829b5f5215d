#pragma once

#include <cstdint>
#include <string>

class OdDbHostAppServices;

// Collects the reader's warnings and hands them to the host (which may be absent). A cap keeps a
// badly damaged file from producing millions of messages; the count stays exact.
class DwgWarnings {
public:
  explicit DwgWarnings(OdDbHostAppServices* host) : m_host(host) {}
  void warn(const std::string& text);
  std::uint64_t count() const { return m_count; }

private:
  OdDbHostAppServices* m_host;
  std::uint64_t m_count = 0;
};

// Hex text of a handle, as the DXF files spell handles.
std::string dwgHandleText(std::uint64_t handle);
