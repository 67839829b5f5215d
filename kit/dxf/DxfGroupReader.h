#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

class OdDbHostAppProgressMeter;

// One (group code, value) pair of a DXF file. Text values point into the file buffer; numbers of
// ASCII files are parsed when asked for, those of binary files are stored as read.
struct DxfGroup {
  int code = 0;
  std::string_view raw;          // the value text (ASCII), or the string / chunk bytes (binary)
  double num = 0;                // binary numeric value
  bool binary = false;           // value came from a binary file
  bool binaryNonFinite = false;  // a binary real that was NaN or infinite (num holds 0)

  std::string_view text() const { return raw; }
  // The value of a real; 0 for text that is no number or a value beyond the range of doubles.
  double real() const;
  // A real whose value is NaN, infinite or beyond the range of doubles ("nan", "1e999").
  bool isNonFiniteReal() const;
  std::int64_t integer() const;
  int int32() const;
  // A handle value (hex text); 0 when empty or not hex.
  std::uint64_t handle() const;
};

// The value type of a group code, as the DXF format assigns them.
enum class DxfValueType { kString, kDouble, kInt16, kInt32, kInt64, kBool, kBinaryChunk, kHandle };
DxfValueType dxfValueType(int code);

// Reads groups one after another from a whole-file buffer (ASCII or binary DXF). Raises
// OdError(eDxfInvalidGroupCode) for a group code that is not a number and OdError(eEndOfFile)
// when the file ends inside a group.
class DxfGroupReader {
public:
  explicit DxfGroupReader(std::string_view file);

  static bool isBinary(std::string_view file);

  // Next group; false at the end of the data.
  bool next(DxfGroup& g);
  // Makes the next call of next() return the same group again.
  void pushBack() { m_pushedBack = true; }
  // Position for messages: the line (ASCII) or the byte offset (binary) of the last group.
  std::size_t position() const { return m_binary ? m_groupStart : m_line; }
  bool binaryFile() const { return m_binary; }
  // Where the last group read starts: its byte offset and the number of lines before it (ASCII).
  std::size_t groupStart() const { return m_groupStart; }
  std::size_t groupLine() const { return m_groupLine; }
  // Where reading goes on: the pushed-back group's start when there is one, else the next byte.
  std::size_t resumeOffset() const { return m_pushedBack ? m_groupStart : m_pos; }
  std::size_t resumeLine() const { return m_pushedBack ? m_groupLine : m_line; }
  // Goes on reading at a group's start, counting lines from `line` (lines before it).
  void seekTo(std::size_t offset, std::size_t line) {
    m_pos = offset < m_data.size() ? offset : m_data.size();
    m_line = line;
    m_pushedBack = false;
  }
  std::string_view data() const { return m_data; }
  // Polled every few thousand groups; once true, next() raises UserBreak.
  void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }
  // Told, at the same polls, every hundredth of the data read (its limit is set to 100 here).
  void setProgressMeter(OdDbHostAppProgressMeter* meter);
  // Tells the meter the rest of the hundredths: the data is read.
  void finishProgress();

private:
  bool nextAscii(DxfGroup& g);
  bool nextBinary(DxfGroup& g);
  bool readLine(std::string_view& line);

  std::string_view m_data;
  std::size_t m_pos = 0;
  std::size_t m_line = 0;
  std::size_t m_groupStart = 0;
  std::size_t m_groupLine = 0;
  bool m_binary = false;
  bool m_twoByteCodes = true;
  bool m_pushedBack = false;
  DxfGroup m_last;
  void poll();

  const std::atomic<bool>* m_cancel = nullptr;
  OdDbHostAppProgressMeter* m_meter = nullptr;
  int m_metered = 0;  // hundredths told to the meter
  std::uint32_t m_groups = 0;
};
