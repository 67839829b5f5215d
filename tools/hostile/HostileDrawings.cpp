/*
 * Builds the hostile drawing set in memory. A small Dxf builder appends group code and value line
 * pairs to one string. hostileNestedBlocks uses it for chains of blocks, and hostileDrawings
 * assembles each named case with the outcome opening it must give. Only the extents case writes a
 * HEADER section. The DWG cases are just a version stamp padded with zero bytes.
 */
#include "tools/hostile/HostileDrawings.h"

#include <cstdio>

namespace {

// DXF writing without a header: such files are read as R12 drawings.
struct Dxf {
  // The whole file text so far; every g call appends "code\nvalue\n" to it.
  std::string out;
  Dxf& g(int code, const std::string& value) {
    out += std::to_string(code) + "\n" + value + "\n";
    return *this;
  }
  Dxf& g(int code, double value) {
    char buf[40];
    // %.17g gives enough significant digits for any double to read back exactly; for example, 0.1
    // is written as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return g(code, std::string(buf));
  }
  Dxf& section(const std::string& name) { return g(0, "SECTION").g(2, name); }
  Dxf& endsec() { return g(0, "ENDSEC"); }
  // Writes x, y and z under code, code + 10 and code + 20; for example, point(10, ...) emits
  // groups 10, 20 and 30.
  Dxf& point(int code, double x, double y, double z = 0) { return g(code, x).g(code + 10, y).g(code + 20, z); }
  Dxf& line(double x0, double y0, double x1, double y1) {
    return g(0, "LINE").g(8, "0").point(10, x0, y0).point(11, x1, y1);
  }
  Dxf& insert(const std::string& block, double x, double y) {
    return g(0, "INSERT").g(8, "0").g(2, block).point(10, x, y);
  }
  // Each block is based at the origin with flags 0.
  Dxf& block(const std::string& name) { return g(0, "BLOCK").g(8, "0").g(2, name).g(70, "0").point(10, 0, 0); }
  Dxf& endblk() { return g(0, "ENDBLK").g(8, "0"); }
  // Appends the EOF marker and returns the finished text; call it last.
  std::string eof() { return g(0, "EOF").out; }
};

std::string dwgStamp(const std::string& stamp) {
  std::string bytes = stamp;
  bytes.resize(0x80, '\0');  // a head's worth of bytes: the stamp alone must decide
  return bytes;
}

}  // namespace

// Level i defines block Bi. Every level but the last inserts the next block fanout times, so the
// leaf appears 2^(levels-1) times for fanout 2. For example, with levels 3 and fanout 2, B0
// inserts B1 twice, B1 inserts B2 twice, and the line is reached 4 times.
std::string hostileNestedBlocks(int levels, int fanout, bool emptyLeaf) {
  Dxf d;
  d.section("BLOCKS");
  for (int i = 0; i < levels; ++i) {
    d.block("B" + std::to_string(i));
    // Only non-final levels insert; the final level holds the line, or nothing when emptyLeaf is
    // set.
    if (i + 1 < levels)
      for (int k = 0; k < fanout; ++k) d.insert("B" + std::to_string(i + 1), k, 0);
    else if (!emptyLeaf)
      d.line(0, 0, 1, 1);
    d.endblk();
  }
  d.endsec().section("ENTITIES").insert("B0", 0, 0).endsec();
  return d.eof();
}

std::vector<HostileDrawing> hostileDrawings() {
  std::vector<HostileDrawing> set;
  // Cases added without an outcome are expected to open.
  auto add = [&](std::string name, std::string bytes, HostileDrawing::Outcome o = HostileDrawing::kOpens) {
    set.push_back({std::move(name), std::move(bytes), o});
  };
  // 2^40 references of one line, and the same with nothing at the end of the chain.
  add("fanout_40_line.dxf", hostileNestedBlocks(40, 2, false));
  add("fanout_40_empty.dxf", hostileNestedBlocks(40, 2, true));
  // Fanout 1 gives a single leaf instance under a chain 20000 blocks deep, so this case stresses
  // depth rather than count.
  add("nesting_20000.dxf", hostileNestedBlocks(20000, 1, false));
  {
    Dxf d;
    // Radii at both ends of the double range: 1e308 and 1e300 near the top, 1e-300 tiny, and
    // 4e-320 below the normal range (subnormal). An ellipse also has a major axis endpoint at
    // 1e308.
    d.section("ENTITIES")
        .g(0, "ARC")
        .g(8, "0")
        .point(10, 0, 0)
        .g(40, 1e308)
        .g(50, 0.0)
        .g(51, 90.0)
        .g(0, "CIRCLE")
        .g(8, "0")
        .point(10, 1, 1)
        .g(40, 1e300)
        .g(0, "CIRCLE")
        .g(8, "0")
        .point(10, 2, 2)
        .g(40, 1e-300)
        .g(0, "ARC")
        .g(8, "0")
        .point(10, 3, 3)
        .g(40, 4e-320)
        .g(50, 10.0)
        .g(51, 20.0)
        .g(0, "ELLIPSE")
        .g(8, "0")
        .point(10, 0, 0)
        .point(11, 1e308, 0)
        .g(40, 0.5)
        .g(41, 0.0)
        .g(42, 6.283185307179586)
        .endsec();
    add("radius_huge_and_tiny.dxf", d.eof());
  }
  {
    Dxf d;
    // Ellipses with a ratio (group 40) of zero, a zero-length major axis, and a negative ratio
    // with an end parameter of 1e300.
    d.section("ENTITIES")
        .g(0, "ELLIPSE")
        .g(8, "0")
        .point(10, 0, 0)
        .point(11, 10, 0)
        .g(40, 0.0)
        .g(41, 0.0)
        .g(42, 6.283185307179586)
        .g(0, "ELLIPSE")
        .g(8, "0")
        .point(10, 5, 5)
        .point(11, 0, 0)
        .g(40, 1.0)
        .g(41, 0.0)
        .g(42, 1.0)
        .g(0, "ELLIPSE")
        .g(8, "0")
        .point(10, 9, 9)
        .point(11, 1, 0)
        .g(40, -3.0)
        .g(41, 0.0)
        .g(42, 1e300)
        .endsec();
    add("ellipse_zero_ratio.dxf", d.eof());
  }
  {
    // m is the largest finite double. The extents and the first line span -m to m, so any width
    // taken as max minus min overflows: m - (-m) is infinity.
    const double m = 1.7976931348623157e308;
    Dxf d;
    d.section("HEADER").g(9, "$EXTMIN").point(10, -m, -m, -m).g(9, "$EXTMAX").point(10, m, m, m).endsec();
    d.section("ENTITIES").line(-m, -m, m, m).g(0, "POINT").g(8, "0").point(10, m, -m).line(0, 0, 1, 1).endsec();
    add("extents_double_limit.dxf", d.eof());
  }
  {
    Dxf d;
    // Near 1e14, adjacent doubles are 1/64 apart, so the 10-unit line survives in double
    // precision. In single precision, where neighbours there are about 8.4 million apart, its
    // length would vanish.
    d.section("ENTITIES").line(1e14, 1e14, 1e14 + 10, 1e14 + 10).endsec();
    add("far_coordinates.dxf", d.eof());
  }
  {
    Dxf d;
    // The first DIMENSION names a block *D7 that no BLOCKS section defines; the second names no
    // block at all.
    d.section("ENTITIES")
        .g(0, "DIMENSION")
        .g(8, "0")
        .g(2, "*D7")
        .point(10, 0, 0)
        .point(11, 5, 5)
        .g(70, "0")
        .point(13, 0, 0)
        .point(14, 10, 0)
        .g(0, "DIMENSION")
        .g(8, "0")
        .point(10, 1, 1)
        .g(70, "1")
        .line(0, 0, 10, 0)
        .endsec();
    add("dimension_block_missing.dxf", d.eof());
  }
  {
    Dxf d;
    // Integer values past 64 bits (20 digits), past 32 bits (4294967297 is 2^32 + 1), and large
    // negative counts.
    d.section("ENTITIES")
        .g(0, "LWPOLYLINE")
        .g(8, "0")
        .g(90, "99999999999999999999")
        .g(70, "-99999999999")
        .point(10, 0, 0)
        .point(10, 5, 5)
        .g(0, "INSERT")
        .g(8, "0")
        .g(2, "NONE")
        .point(10, 0, 0)
        .g(70, "4294967297")
        .g(71, "-4294967297")
        .g(0, "LINE")
        .g(8, "0")
        .g(62, "99999999999999999999999")
        .point(10, 0, 0)
        .point(11, 1, 1)
        .endsec();
    add("group_value_overflow.dxf", d.eof());
  }
  // Written by hand because the builder takes the group code as an int, and this group code cannot
  // be one.
  add("group_code_overflow.dxf", "0\nSECTION\n2\nENTITIES\n99999999999999999999\nLINE\n0\nENDSEC\n0\nEOF\n",
      HostileDrawing::kBadGroup);
  {
    Dxf d;
    // The numbers are passed as text so they reach the reader verbatim: nan, inf, and exponents
    // outside the double range in both directions.
    d.section("ENTITIES")
        .g(0, "LINE")
        .g(8, "0")
        .g(10, "nan")
        .g(20, "0")
        .g(11, "1")
        .g(21, "1")
        .g(0, "CIRCLE")
        .g(8, "0")
        .point(10, 0, 0)
        .g(40, "inf")
        .g(0, "LINE")
        .g(8, "0")
        .g(10, "1e999")
        .g(20, "0")
        .g(11, "1")
        .g(21, "1")
        .g(0, "LINE")
        .g(8, "0")
        .g(10, "1e-999")
        .g(20, "0")
        .g(11, "2")
        .g(21, "2")
        .endsec();
    add("non_finite_numbers.dxf", d.eof());
  }
  // Each stamp becomes a .dwg file whose name has its dots replaced by underscores; for example,
  // "AC1.2" becomes dwg_stamp_AC1_2.dwg.
  for (const char* stamp : {"MC0.0", "AC1.2", "AC1.40", "AC1.50", "AC2.10", "AC1001", "AC1009"}) {
    std::string tag = stamp;
    for (char& c : tag)
      if (c == '.') c = '_';
    add("dwg_stamp_" + tag + ".dwg", dwgStamp(stamp), HostileDrawing::kUnsupported);
  }
  return set;
}
