#pragma once

// The 3-D vector shared with the drawing and picture library: three doubles x, y, z after a
// virtual destructor.
class CVector {
public:
  CVector() = default;
  CVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  CVector(const CVector&) = default;
  CVector& operator=(const CVector&) = default;
  virtual ~CVector() = default;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
