#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "kit/services/OdDbHostAppServices.h"

// A progress meter that writes its lines to standard output: "------- Started <name>" at start,
// "------- Stopped" at stop, "Progress: <p>%" whenever the percentage has moved by more than 0.7
// since the last printed line, and "Meter Limit: <n>" when the limit is set.
class CConsoleProgressMeter : public OdDbHostAppProgressMeter {
public:
  // Lines go to out (standard output unless a test gives its own file).
  explicit CConsoleProgressMeter(std::FILE* out = stdout) : m_pOut(out) {}

  void start(const OdString& displayString = OdString()) override;
  void stop() override;
  void meterProgress() override;
  void setLimit(int max) override;

protected:
  void writeLine(const std::string& line);

  int m_nLimit = 0;
  int m_nCount = 0;
  int m_nLastPrinted = 0;

private:
  std::FILE* m_pOut;
};

// The application's meter: only the start line; stop, steps and limits print nothing.
class CStartOnlyProgressMeter : public CConsoleProgressMeter {
public:
  using CConsoleProgressMeter::CConsoleProgressMeter;
  void stop() override {}
  void meterProgress() override {}
  void setLimit(int) override {}
};

// The meter of a read on a worker: the start line as the application's, and how far the read is
// for the window to show (any thread may ask).
class CReadProgressMeter : public CStartOnlyProgressMeter {
public:
  using CStartOnlyProgressMeter::CStartOnlyProgressMeter;
  void start(const OdString& displayString = OdString()) override;
  void meterProgress() override { m_steps.fetch_add(1, std::memory_order_relaxed); }
  void setLimit(int max) override;
  // Hundredths done of the limit last set, or -1 while no limit is known.
  int Percent() const;

private:
  std::atomic<int> m_steps{0};
  std::atomic<int> m_limit{0};
};
