#pragma once

#include <array>

#include "kit/base/OdString.h"

// Display names of a style's linetype, fill style, line end style and line join style, by list
// position. linetype and end_style are the position; fill_style is 64 + position; join_style
// 0..3 is the position and every value from 4 up shows as the last entry.
extern const std::array<OdString, 32> LinetypeNames;
extern const std::array<OdString, 10> FillStyleNames;
extern const std::array<OdString, 5> EndStyleNames;
extern const std::array<OdString, 5> JoinStyleNames;

inline constexpr int kFillStyleBase = 64;

// The join list's entry for a record value.
inline int JoinStyleEntry(int joinStyle) { return joinStyle >= 4 ? 4 : joinStyle; }
