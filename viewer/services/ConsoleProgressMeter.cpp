/*
 * Implements console meters that print start, stop, limit and percentage lines, and a read meter
 * that only counts steps in atomics so that another thread can poll its percentage.
 */
#include "viewer/services/ConsoleProgressMeter.h"

#include <algorithm>
#include <charconv>

void CConsoleProgressMeter::writeLine(const std::string& line) {
  if (!m_pOut) return;
  // One write per line, so that lines of meters on other threads do not interleave.
  const std::string text = line + '\n';
  std::fwrite(text.data(), 1, text.size(), m_pOut);
  std::fflush(m_pOut);
}

void CConsoleProgressMeter::start(const OdString& displayString) {
  writeLine("------- Started " + displayString.toUtf8());
}

void CConsoleProgressMeter::stop() { writeLine("------- Stopped"); }

void CConsoleProgressMeter::meterProgress() {
  ++m_nCount;
  // Steps are still counted while no limit is set, but no percentage line is printed.
  if (m_nLimit <= 0) return;  // no limit, no percentage
  const double p = static_cast<double>(m_nCount) / m_nLimit * 100.0;
  const double q = static_cast<double>(m_nLastPrinted) / m_nLimit * 100.0;
  // A line is printed only once the percentage is more than 0.7 points past the last printed step;
  // with a limit of 200, every second step prints (1.0 against 0).
  if (p - q <= 0.7) return;
  // Locale-independent "%2.2lf": two decimals, at least two characters.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, p, std::chars_format::fixed, 2);
  std::string number(buf, res.ptr);
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  writeLine("Progress: " + number + "%");
  m_nLastPrinted = m_nCount;
}

void CConsoleProgressMeter::setLimit(int max) {
  // A new limit restarts both the count and the last printed step, so percentages are measured
  // against this limit alone.
  m_nLimit = max;
  m_nCount = 0;
  m_nLastPrinted = 0;
  writeLine("Meter Limit: " + std::to_string(max));
}

void CReadProgressMeter::start(const OdString& displayString) {
  m_limit = 0;
  m_steps = 0;
  CStartOnlyProgressMeter::start(displayString);
}

void CReadProgressMeter::setLimit(int max) {
  m_steps = 0;
  m_limit = max;
}

int CReadProgressMeter::Percent() const {
  const int limit = m_limit.load(std::memory_order_relaxed);
  if (limit <= 0) return -1;
  const long long steps = m_steps.load(std::memory_order_relaxed);
  // Integer division rounds down and the result is capped at 100: 37 steps of a limit of 200 give
  // 18, and 150 steps of a limit of 100 give 100.
  return static_cast<int>(std::min<long long>(100, steps * 100 / limit));
}
