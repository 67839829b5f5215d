#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OdDbHostAppServices;

// Collects the reader's warnings and hands them to the host (which may be absent). A cap keeps a
// badly damaged file from producing millions of messages; the count stays exact.
class DwgWarnings {
public:
  explicit DwgWarnings(OdDbHostAppServices* host) : m_host(host) {}
  void warn(const std::string& text);
  std::uint64_t count() const { return m_count; }
  // The messages kept (the first ones, up to the cap).
  const std::vector<std::string>& messages() const { return m_messages; }

private:
  OdDbHostAppServices* m_host;
  std::uint64_t m_count = 0;
  std::vector<std::string> m_messages;
};

// Hex text of a handle, as the DXF files spell handles.
std::string dwgHandleText(std::uint64_t handle);
