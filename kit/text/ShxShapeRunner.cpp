/*
 * Interprets the byte program of one SHX shape into polylines in font units for ShxFont::outline.
 * runShape walks the bytes, turning vector bytes and codes 8 to 13 into pen moves and arcs through
 * moveTo, arcTo, bulgeTo and octantArc. Codes 1 to 7 and 14 change the pen state, scale or
 * position stack, or run subshapes on the same runner. Drawn points collect in m_stroke until the
 * pen is lifted or moved without drawing; flush then keeps the stroke if it has two points. Depth,
 * command, stack and point limits bound the work a damaged or looping file can cause.
 */
#include <cmath>
#include <numbers>

#include "kit/text/ShxFont.h"

namespace {

constexpr int kMaxSubshapeDepth = 8;
constexpr int kMaxStack = 16;
// Bounds the work of one shape (a hostile file may loop through subshapes).
constexpr long kMaxCommands = 20000;
// Past this many drawn points, moveTo turns drawing into plain moves, so the pen still advances
// but nothing more is stored.
constexpr std::size_t kMaxPoints = 100000;

// Unit steps of the 16 vector directions (0 east, 4 north, 8 west, 12 south).
constexpr double kDir[16][2] = {{1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
                                {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5}};

// Displacement bytes are two's complement: 0xFF reads as -1.
double sbyte(unsigned char b) { return static_cast<signed char>(b); }

}  // namespace

// Interprets shape programs: pen moves, arcs, scale changes, position stack and subshapes.
class ShxShapeRunner {
public:
  ShxShapeRunner(const ShxFont& font, bool vertical) : m_font(font), m_vertical(vertical) {}

  ShxFont::Outline run(std::uint32_t code) {
    runShape(code, 0);
    flush();
    // The advance is where the pen stopped, measured from the shape's origin.
    m_out.advance = m_pos - OdGePoint2d();
    return std::move(m_out);
  }

private:
  void flush() {
    // A lone start point left without a second point is dropped.
    if (m_stroke.size() >= 2) m_out.strokes.push_back(std::move(m_stroke));
    m_stroke.clear();
  }
  void moveTo(const OdGePoint2d& p, bool draw) {
    if (m_points >= kMaxPoints) draw = false;
    if (draw && m_penDown) {
      // The first drawn segment seeds the stroke with the point it starts from.
      if (m_stroke.empty()) m_stroke.push_back(m_pos);
      m_stroke.push_back(p);
      ++m_points;
    } else {
      flush();
    }
    m_pos = p;
  }
  void arcTo(const OdGePoint2d& center, double radius, double a0, double sweep) {
    if (!(radius > 0) || !std::isfinite(radius)) return;
    // One segment per sixteenth of a half turn, at least two: a half circle gives 16. The start
    // point is not added because the pen already stands there.
    int n = std::max(2, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 16))));
    for (int i = 1; i <= n; ++i) {
      double a = a0 + sweep * i / n;
      moveTo(OdGePoint2d(center.x + radius * std::cos(a), center.y + radius * std::sin(a)), true);
    }
  }
  // Arc to the displacement (dx, dy) with a bulge of -127..127 (127: a half circle).
  void bulgeTo(double dx, double dy, double bulge) {
    OdGePoint2d end(m_pos.x + dx * m_scale, m_pos.y + dy * m_scale);
    if (bulge == 0 || (dx == 0 && dy == 0)) {
      moveTo(end, true);
      return;
    }
    // Bulge 127 gives b 1, a sweep of pi and radius chord(1+b^2)/(4|b|): a chord of 2 gives radius
    // 1 and h 0, so the centre sits at the chord's middle.
    double b = bulge / 127.0;
    double chord = m_pos.distanceTo(end);
    double sweep = 4 * std::atan(b);
    double radius = chord * (1 + b * b) / (4 * std::fabs(b));
    OdGeVector2d mid((end.x - m_pos.x) / 2, (end.y - m_pos.y) / 2);
    OdGeVector2d perp(-mid.y, mid.x);
    double len = std::hypot(perp.x, perp.y);
    if (len == 0) return;
    double h = radius - std::fabs(b) * chord / 2;  // centre distance from the chord's middle
    // A positive bulge puts the centre left of the travel direction and sweeps counter-clockwise.
    double sgn = b > 0 ? 1 : -1;
    OdGePoint2d center(m_pos.x + mid.x + perp.x / len * h * sgn, m_pos.y + mid.y + perp.y / len * h * sgn);
    double a0 = std::atan2(m_pos.y - center.y, m_pos.x - center.x);
    arcTo(center, radius, a0, sweep);
    // Snaps to the exact end so rounding in the arc's last point does not carry into later moves.
    m_pos = end;
  }

  bool byteAt(std::string_view p, std::size_t& i, unsigned char& b) {
    if (i >= p.size()) return false;
    b = static_cast<unsigned char>(p[i++]);
    return true;
  }

  void runShape(std::uint32_t code, int depth) {
    // The command budget in m_commands is shared by every nested call, so a loop through subshapes
    // also ends.
    if (depth > kMaxSubshapeDepth) return;
    std::string_view p = m_font.program(code);
    std::size_t i = 0;
    bool skipNext = false;
    while (i < p.size() && m_commands++ < kMaxCommands) {
      const bool execute = !skipNext;
      skipNext = false;
      unsigned char c = static_cast<unsigned char>(p[i++]);
      if (c == 0) break;
      // Vector byte: the high nibble is the length and the low nibble the direction; 0x34 moves 3
      // units north at the current scale.
      if (c >= 0x10) {
        if (!execute) continue;
        double len = (c >> 4) * m_scale;
        const double* d = kDir[c & 15];
        moveTo(OdGePoint2d(m_pos.x + d[0] * len, m_pos.y + d[1] * len), true);
        continue;
      }
      unsigned char a = 0, b = 0, e = 0, f = 0, g = 0;
      // Arguments are read even when the command is skipped, so the byte stream stays aligned. A
      // missing argument ends this program but not a calling one.
      switch (c) {
        case 1:
          if (execute) m_penDown = true;
          break;
        case 2:
          if (execute) {
            m_penDown = false;
            flush();
          }
          break;
        case 3:
        case 4:
          if (!byteAt(p, i, a)) return;
          if (execute && a != 0) {
            // Code 3 divides and code 4 multiplies: from scale 1, bytes 3 2 give 0.5. A result
            // outside 1e-9..1e9 leaves the scale unchanged.
            double s = c == 3 ? m_scale / a : m_scale * a;
            if (s > 1e-9 && s < 1e9) m_scale = s;
          }
          break;
        case 5:
          // Pushes beyond kMaxStack and pops of an empty stack are ignored.
          if (execute && m_stack.size() < kMaxStack) m_stack.push_back(m_pos);
          break;
        case 6:
          if (execute && !m_stack.empty()) {
            // Flushing before the jump keeps the restored position from joining the previous
            // stroke.
            flush();
            m_pos = m_stack.back();
            m_stack.pop_back();
          }
          break;
        case 7: {
          std::uint32_t sub = 0;
          if (m_font.kind() == ShxFont::kShapes) {
            if (!byteAt(p, i, a)) return;
            // Shape files name a subshape by one byte, big fonts and unifonts by two, high byte
            // first.
            sub = a;
          } else {
            if (!byteAt(p, i, a) || !byteAt(p, i, b)) return;
            sub = std::uint32_t(a) << 8 | b;
            if (m_font.kind() == ShxFont::kBigFont && sub == 0) {
              // Extended form: code, origin and size of the subshape's cell.
              unsigned char h0, h1, x, y, w, h;
              if (!byteAt(p, i, h0) || !byteAt(p, i, h1) || !byteAt(p, i, x) || !byteAt(p, i, y) || !byteAt(p, i, w) ||
                  !byteAt(p, i, h))
                return;
              // The height scales the subshape so the font's above height fills the cell: with
              // above 8, height 4 halves the scale.
              sub = std::uint32_t(h0) << 8 | h1;
              (void)w;
              if (execute) {
                // Position and scale are restored afterwards, so the cell's drawing does not move
                // the caller's pen; flushing on both sides keeps its strokes separate.
                OdGePoint2d saved = m_pos;
                double savedScale = m_scale;
                double cell = m_font.above() > 0 ? m_font.above() : 1;
                m_pos = OdGePoint2d(m_pos.x + x * m_scale, m_pos.y + y * m_scale);
                if (h != 0) m_scale = m_scale * h / cell;
                flush();
                runShape(sub, depth + 1);
                flush();
                m_scale = savedScale;
                m_pos = saved;
              }
              break;
            }
          }
          // An ordinary subshape shares the pen, scale, stack and stroke, so it draws on from
          // where the caller stands; a shape calling itself directly is skipped.
          if (execute && sub != code) {
            runShape(sub, depth + 1);
          }
          break;
        }
        case 8:
          if (!byteAt(p, i, a) || !byteAt(p, i, b)) return;
          if (execute) moveTo(OdGePoint2d(m_pos.x + sbyte(a) * m_scale, m_pos.y + sbyte(b) * m_scale), true);
          break;
        case 9:
          for (;;) {
            if (!byteAt(p, i, a) || !byteAt(p, i, b)) return;
            if (a == 0 && b == 0) break;
            if (execute) moveTo(OdGePoint2d(m_pos.x + sbyte(a) * m_scale, m_pos.y + sbyte(b) * m_scale), true);
          }
          break;
        case 10: {
          if (!byteAt(p, i, a) || !byteAt(p, i, b)) return;
          if (!execute) break;
          // Code 10 takes a radius byte and an octant spec.
          octantArc(a * m_scale, b, 0, 0);
          break;
        }
        case 11:
          if (!byteAt(p, i, a) || !byteAt(p, i, b) || !byteAt(p, i, e) || !byteAt(p, i, f) || !byteAt(p, i, g)) return;
          // Code 11 takes start and end offsets, radius high and low bytes, then the spec.
          if (execute) octantArc((e * 256.0 + f) * m_scale, g, a, b);
          break;
        case 12:
          if (!byteAt(p, i, a) || !byteAt(p, i, b) || !byteAt(p, i, e)) return;
          if (execute) bulgeTo(sbyte(a), sbyte(b), sbyte(e));
          break;
        case 13:
          for (;;) {
            if (!byteAt(p, i, a) || !byteAt(p, i, b)) return;
            if (a == 0 && b == 0) break;
            // The terminator is checked before the bulge is read, so (0,0) takes two bytes.
            if (!byteAt(p, i, e)) return;
            if (execute) bulgeTo(sbyte(a), sbyte(b), sbyte(e));
          }
          break;
        case 14:
          // The next command only applies to vertical text.
          if (execute && !m_vertical) skipNext = true;
          break;
        default: break;  // 15 is unused
      }
    }
  }

  // Arc of `octants` octants from a start octant (code 10), optionally cut by fractional offsets of
  // 1/256 octant at both ends (code 11).
  void octantArc(double radius, unsigned char spec, unsigned startOffset, unsigned endOffset) {
    // Spec bits: 7 clockwise, 4 to 6 start octant, 0 to 2 octant count with 0 meaning a full
    // circle; 0x14 sweeps 4 octants counter-clockwise from 45 degrees.
    const bool cw = spec & 0x80;
    const int start = (spec >> 4) & 7;
    int count = spec & 7;
    if (count == 0) count = 8;
    const double oct = std::numbers::pi / 4;
    const double sgn = cw ? -1 : 1;
    double a0 = start * oct + sgn * startOffset * oct / 256.0;
    double sweep;
    if (startOffset == 0 && endOffset == 0) {
      sweep = sgn * count * oct;
    } else {
      // With offsets, the end is measured from the last octant: counter-clockwise from 0 over 2
      // octants with offsets 128 and 64 runs from 0.5 to 1.25 octants. An end offset of 0 takes
      // the whole last octant, and the sweep is wrapped to keep the arc's direction.
      int last = start + int(sgn) * (count - 1);
      double a1 = last * oct + sgn * endOffset * oct / 256.0;
      if (endOffset == 0) a1 = (last + sgn) * oct;
      sweep = a1 - a0;
      if (cw && sweep > 0) sweep -= 2 * std::numbers::pi;
      if (!cw && sweep < 0) sweep += 2 * std::numbers::pi;
    }
    // The centre is placed so the pen lies on the circle at the start angle.
    OdGePoint2d center(m_pos.x - radius * std::cos(a0), m_pos.y - radius * std::sin(a0));
    arcTo(center, radius, a0, sweep);
  }

  const ShxFont& m_font;
  bool m_vertical;
  ShxFont::Outline m_out;
  std::vector<OdGePoint2d> m_stroke;
  std::vector<OdGePoint2d> m_stack;
  OdGePoint2d m_pos;
  double m_scale = 1;
  bool m_penDown = true;
  // Counted across all subshapes of one outline.
  long m_commands = 0;
  std::size_t m_points = 0;
};

ShxFont::Outline ShxFont::outline(std::uint32_t code, bool vertical) const {
  // A fresh runner per call, so no pen, scale or stack carries over between outlines.
  if (!hasShape(code)) return {};
  return ShxShapeRunner(*this, vertical).run(code);
}
