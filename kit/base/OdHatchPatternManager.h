#pragma once

#include <vector>

#include "kit/base/RxObject.h"

class OdDbHostAppServices;

// One line family of a hatch pattern, in pattern units: the angle in radians, a base point, the
// offset from one line to the next, and the dash lengths (negative: a gap; zero: a dot).
struct OdHatchPatternLine {
  double angle = 0.0;
  double baseX = 0.0, baseY = 0.0;
  double offsetX = 0.0, offsetY = 0.0;
  std::vector<double> dashes;
};
using OdHatchPattern = std::vector<OdHatchPatternLine>;

enum OdHatchPatternType { kUserDefinedPattern = 0, kPreDefinedPattern = 1, kCustomDefinedPattern = 2 };

// Finds hatch patterns by name (the kit's .pat files, found through the host's file lookup).
// Implemented by a kit module that registers it under kOdHatchPatternManagerClass.
class OdHatchPatternManager : public OdRxObject {
public:
  virtual void setApplicationService(OdDbHostAppServices* services) = 0;
  // eOk and the pattern, or the code of why it cannot be had.
  virtual OdResult retrievePattern(OdHatchPatternType type, const OdString& name, OdHatchPattern& pattern) = 0;
  // Forgets patterns read so far.
  virtual void clear() {}
};

using OdHatchPatternManagerPtr = OdSmartPtr<OdHatchPatternManager>;

inline constexpr const char* kOdHatchPatternManagerClass = "OdHatchPatternManager";

// A new manager from the registered class. Raises OdError(eNotInitializedYet) when the class is
// not registered and OdError_NotThatKindOfClass when it makes an object of another class.
OdHatchPatternManagerPtr odCreateHatchPatternManager();
