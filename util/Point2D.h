#pragma once

// A plane point: x then y, nothing else.
struct CPoint2D {
  double x = 0.0;
  double y = 0.0;
};
