#!/usr/bin/python3
"""Writes the DXF fixtures of tests/kit_gs/data with Debian's python3-ezdxf.

Run from anywhere: /usr/bin/python3 tools/gen_gs_fixtures.py
The outputs are committed; each drawing keeps its cases in 100 x 100 cells along x so that a test
looks at one world point per case.
"""
import os

import ezdxf
from ezdxf.lldxf import const

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit_gs", "data")


def hatch_edges(version):
    """Hatch boundaries made of edges: a spline edge followed by more edges (cell 0, red), a
    clockwise arc edge (cell 2, green), and a text box inside a hole (cell 4, blue)."""
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    h = msp.add_hatch(color=1)
    e = h.paths.add_edge_path()
    e.add_line((0, 0), (100, 0))
    e.add_spline(control_points=[(100, 0), (100, 100)], knot_values=[0, 0, 1, 1], degree=1)
    e.add_line((100, 100), (0, 100))
    e.add_line((0, 100), (0, 0))

    h = msp.add_hatch(color=3)
    e = h.paths.add_edge_path()
    e.add_line((200, 0), (200, 100))
    e.add_arc((200, 0), 100, start_angle=0, end_angle=90, ccw=False)  # from (200,100) to (300,0)
    e.add_line((300, 0), (200, 0))

    h = msp.add_hatch(color=5)
    h.paths.add_polyline_path([(400, 0), (500, 0), (500, 100), (400, 100)], flags=const.BOUNDARY_PATH_EXTERNAL)
    h.paths.add_polyline_path([(410, 10), (490, 10), (490, 90), (410, 90)], flags=const.BOUNDARY_PATH_OUTERMOST)
    h.paths.add_polyline_path([(430, 40), (470, 40), (470, 60), (430, 60)], flags=const.BOUNDARY_PATH_TEXTBOX)
    msp.add_text("ABC", dxfattribs={"height": 10, "insert": (432, 45), "color": 7})
    return doc


def draw_order():
    """A solid hatch sent to back under the lines before and after it (cell 0) and one brought to
    front over a line after it (cell 2)."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_line((0, 30), (100, 30), dxfattribs={"color": 3})
    back = msp.add_hatch(color=1)
    back.paths.add_polyline_path([(0, 0), (100, 0), (100, 100), (0, 100)])
    msp.add_line((0, 70), (100, 70), dxfattribs={"color": 2})
    front = msp.add_hatch(color=5)
    front.paths.add_polyline_path([(200, 0), (300, 0), (300, 100), (200, 100)])
    msp.add_line((200, 50), (300, 50), dxfattribs={"color": 3})
    msp.set_redraw_order({back.dxf.handle: "1", front.dxf.handle: "FFFFF"})
    return doc


def transparency():
    """A half transparent red over an opaque green square in each cell: a solid hatch of its own
    transparency (cell 0), a SOLID (cell 2), a hatch on a half transparent layer (cell 4), a hatch
    in a block whose insert is half transparent (cell 6), and a wide line (cell 8)."""
    doc = ezdxf.new("R2018")
    doc.layers.add("Glass").transparency = 0.5
    blk = doc.blocks.new("Pane")
    h = blk.add_hatch(color=1, dxfattribs={"transparency": 0x01000000})
    h.paths.add_polyline_path([(0, 0), (100, 0), (100, 50), (0, 50)])
    msp = doc.modelspace()
    for cell in range(0, 10, 2):
        under = msp.add_hatch(color=3)
        x = cell * 100
        under.paths.add_polyline_path([(x, 0), (x + 100, 0), (x + 100, 100), (x, 100)])
    h = msp.add_hatch(color=1)
    h.paths.add_polyline_path([(0, 0), (100, 0), (100, 50), (0, 50)])
    h.transparency = 0.5
    s = msp.add_solid([(200, 0), (300, 0), (200, 50), (300, 50)], dxfattribs={"color": 1})
    s.transparency = 0.5
    h = msp.add_hatch(color=1, dxfattribs={"layer": "Glass"})
    h.paths.add_polyline_path([(400, 0), (500, 0), (500, 50), (400, 50)])
    ref = msp.add_blockref("Pane", (600, 0))
    ref.transparency = 0.5
    line = msp.add_lwpolyline([(800, 25), (900, 25)], dxfattribs={"color": 1, "const_width": 20})
    line.transparency = 0.5
    return doc


def main():
    os.makedirs(OUT, exist_ok=True)
    hatch_edges("R2000").saveas(os.path.join(OUT, "hatch_edges_r2000.dxf"))
    hatch_edges("R2018").saveas(os.path.join(OUT, "hatch_edges_r2018.dxf"))
    draw_order().saveas(os.path.join(OUT, "draw_order_r2018.dxf"))
    transparency().saveas(os.path.join(OUT, "transparency_r2018.dxf"))


if __name__ == "__main__":
    main()
