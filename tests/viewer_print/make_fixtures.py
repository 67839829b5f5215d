#!/usr/bin/env python3
"""Writes data/two_squares_r12.dxf: an R12 drawing with a red filled square over (0,0)-(100,100)
and a blue one over (150,150)-(200,200), extents and limits (0,0)-(200,200)."""
import pathlib


def g(code, value):
    return f"{code:>3}\n{value}\n"


def solid(x0, y0, x1, y1, color):
    s = g(0, "SOLID") + g(8, "0") + g(62, color)
    for i, (x, y) in enumerate([(x0, y0), (x1, y0), (x0, y1), (x1, y1)]):
        s += g(10 + i, f"{x:.1f}") + g(20 + i, f"{y:.1f}") + g(30 + i, "0.0")
    return s


out = g(0, "SECTION") + g(2, "HEADER") + g(9, "$ACADVER") + g(1, "AC1009")
for name, (x, y) in [("$EXTMIN", (0, 0)), ("$EXTMAX", (200, 200)), ("$LIMMIN", (0, 0)), ("$LIMMAX", (200, 200))]:
    out += g(9, name) + g(10, f"{x:.1f}") + g(20, f"{y:.1f}")
    if name.startswith("$EXT"):
        out += g(30, "0.0")
out += g(9, "$TILEMODE") + g(70, 1)
out += g(0, "ENDSEC") + g(0, "SECTION") + g(2, "ENTITIES")
out += solid(0, 0, 100, 100, 1) + solid(150, 150, 200, 200, 5)
out += g(0, "ENDSEC") + g(0, "EOF")
(pathlib.Path(__file__).parent / "data" / "two_squares_r12.dxf").write_text(out)
