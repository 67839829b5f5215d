#pragma once

// Scale factors along x, y and z (block references).
class OdGeScale3d {
public:
  double sx = 1, sy = 1, sz = 1;

  constexpr OdGeScale3d() = default;
  constexpr OdGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  bool operator==(const OdGeScale3d&) const = default;
};
