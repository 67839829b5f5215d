#!/usr/bin/python3
"""Writes the small DXF fixtures of tests/kit_dxf/data with Debian's python3-ezdxf.

Run from anywhere: /usr/bin/python3 tools/gen_dxf_fixtures.py
The outputs are committed; rerun only when a fixture must change (the tests check their values).
"""
import math
import os
import sys

import ezdxf
from ezdxf.math import Vec2, Vec3

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit_dxf", "data")


def entities_drawing(version):
    doc = ezdxf.new(version, setup=True)
    doc.header["$INSUNITS"] = 4
    doc.header["$LTSCALE"] = 2.5
    doc.header["$PDMODE"] = 35
    doc.header["$PDSIZE"] = 0.5
    doc.header["$MIRRTEXT"] = 1
    doc.header["$FILLMODE"] = 0
    doc.header["$LIMMIN"] = (-10, -20)
    doc.header["$LIMMAX"] = (420, 297)
    doc.layers.add("Walls", color=3, linetype="DASHED", lineweight=50)
    off = doc.layers.add("Hidden", color=5)
    off.off()
    frozen = doc.layers.add("Frozen", color=6)
    frozen.freeze()
    noplot = doc.layers.add("NoPlot")
    noplot.dxf.plot = 0
    doc.styles.add("Roman", font="romans.shx").dxf.width = 0.8
    doc.styles.new("Arial", dxfattribs={"font": "arial.ttf", "height": 2.0, "oblique": 15})

    blk = doc.blocks.new("Door", base_point=(1, 2))
    blk.add_line((0, 0), (10, 0))
    blk.add_attdef("TAG1", (0, 5), dxfattribs={"height": 2.5, "prompt": "Tag?"})
    nested = doc.blocks.new("Frame")
    nested.add_blockref("Door", (100, 0))

    msp = doc.modelspace()
    msp.add_line((1, 2, 3), (4, 5, 6), dxfattribs={"layer": "Walls", "color": 1, "linetype": "CENTER",
                                                    "ltscale": 0.5, "lineweight": 35})
    msp.add_point((7, 8, 9))
    msp.add_circle((10, 20), 5, dxfattribs={"true_color": ezdxf.rgb2int((255, 128, 0))})
    msp.add_arc((0, 0), 3, 30, 120, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_ellipse((0, 0), major_axis=(4, 0), ratio=0.5, start_param=0, end_param=math.pi)
    msp.add_lwpolyline([(0, 0, 0.5, 1.0, 0.25), (10, 0, 0, 0, 0), (10, 10, 0, 0, 0)], format="xyseb",
                       close=True, dxfattribs={"const_width": 0})
    msp.add_polyline2d([(0, 0), (5, 5), (10, 0)], dxfattribs={"closed": True})
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    mesh = msp.add_polymesh((3, 2))
    for m in range(3):
        for n in range(2):
            mesh.set_mesh_vertex((m, n), (m, n, m * n))
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    msp.add_spline([(0, 0), (2, 3), (5, 1), (8, 4)])
    msp.add_text("Hello", dxfattribs={"height": 2.5, "rotation": 30, "style": "Roman"}).set_pos(
        (5, 6), (15, 6), align="ALIGNED")
    msp.add_mtext("Line1\\PLine2 " + "x" * 300, dxfattribs={"char_height": 1.5, "width": 40, "insert": (0, 50),
                                                           "attachment_point": 5})
    ref = msp.add_blockref("Door", (50, 60), dxfattribs={"xscale": 2, "yscale": 3, "rotation": 90})
    ref.add_attrib("TAG1", "Value1", (50, 65))
    msp.add_blockref("Frame", (0, 0))
    minsert = msp.add_blockref("Door", (0, 100))
    minsert.grid(size=(2, 3), spacing=(10, 20))
    dim = msp.add_linear_dim(base=(0, 30), p1=(0, 20), p2=(20, 20))
    dim.render()
    msp.add_leader([(0, 0), (10, 10), (20, 10)])
    h = msp.add_hatch(color=2)
    h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)], is_closed=True)
    edge = h.paths.add_edge_path()
    edge.add_line((20, 0), (30, 0))
    edge.add_arc((30, 5), 5, -90, 90)
    edge.add_ellipse((25, 10), (5, 0), 0.5, 0, 180)
    edge.add_spline(control_points=[(20, 10), (20, 5), (20, 0)], knot_values=[0, 0, 0, 1, 1, 1], degree=2)
    p = msp.add_hatch()
    p.set_pattern_fill("ANSI31", scale=2.0, angle=45)
    p.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
    g = msp.add_hatch()
    g.set_gradient((255, 0, 0), (0, 0, 255), rotation=30, name="CYLINDER")
    g.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_trace([(0, 0), (2, 0), (0, 2), (2, 2)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)], dxfattribs={"invisible": 5})
    msp.add_xline((1, 1), (1, 0))
    msp.add_ray((2, 2), (0, 1))
    msp.add_mline([(0, 0), (10, 0), (10, 10)])
    img_def = doc.add_image_def("picture.png", size_in_pixel=(640, 480))
    msp.add_image(img_def, insert=(0, 0), size_in_units=(6.4, 4.8))
    msp.add_wipeout([(0, 0), (4, 0), (4, 3)])
    if doc.dxfversion >= "AC1021":
        ml = msp.add_multileader_mtext("Standard")
        ml.set_content("Note", char_height=2.0)
        ml.add_leader_line(ezdxf.render.mleader.ConnectionSide.left, [Vec2(-10, -10)])
        ml.build(insert=Vec2(0, 0))

    psp = doc.layout("Layout1")
    psp.add_viewport(center=(100, 100), size=(150, 100), view_center_point=(5, 5), view_height=40)
    psp.add_line((0, 0), (10, 0))
    return doc


def layouts_drawing():
    doc = ezdxf.new("R2000")
    doc.layouts.new("Second")
    l1 = doc.layout("Layout1")
    l1.page_setup(size=(420, 297), margins=(10, 11, 12, 13), units="mm", offset=(3, 4), rotation=1,
                  scale=(1, 50), name="ISO_A3_(420.00_x_297.00_MM)", device="DWG To PDF.pc3")
    d = l1.dxf
    d.page_setup_name = "MySetup"
    d.plot_view_name = "View1"
    d.current_style_sheet = "monochrome.ctb"
    d.plot_type = 4
    d.plot_window_x1 = 1.5
    d.plot_window_y1 = 2.5
    d.plot_window_x2 = 100.5
    d.plot_window_y2 = 200.5
    d.standard_scale_type = 16
    d.shade_plot_mode = 2
    d.shade_plot_resolution_level = 3
    d.shade_plot_custom_dpi = 150
    d.paper_image_origin_x = 7
    d.paper_image_origin_y = 8
    d.plot_layout_flags = 2 | 4 | 8 | 32 | 128
    d.taborder = 1
    doc.layout("Second").dxf.taborder = 2
    doc.layout("Second").add_circle((1, 1), 1)
    doc.modelspace().add_line((0, 0), (1, 1))
    return doc


def korean_drawing():
    doc = ezdxf.new("R2000")
    doc.encoding = "cp949"  # written as $DWGCODEPAGE ANSI_949 with the text in code page 949
    doc.layers.add("벽체", color=1)
    msp = doc.modelspace()
    msp.add_text("도면 제목", dxfattribs={"layer": "벽체", "height": 3})
    msp.add_mtext("첫째 줄\\P둘째 줄")
    msp.add_text("\\U+00B1 \\M+3B0A1")  # escapes stay as written: plus-minus and the Hangul syllable 가
    return doc


def r12_drawing():
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 10), dxfattribs={"layer": "Lines", "color": 4})
    msp.add_polyline2d([(0, 0), (1, 1), (2, 0)], dxfattribs={"closed": True})
    blk = doc.blocks.new("B")
    blk.add_circle((0, 0), 1)
    ins = msp.add_blockref("B", (5, 5))
    ins.add_attrib("T", "v", (5, 5))
    msp.add_text("R12 text")
    return doc


def main():
    os.makedirs(OUT, exist_ok=True)
    entities_drawing("R2018").saveas(os.path.join(OUT, "entities_r2018.dxf"))
    entities_drawing("R2004").saveas(os.path.join(OUT, "entities_r2004.dxf"))
    entities_drawing("R2010").saveas(os.path.join(OUT, "entities_r2010_binary.dxf"), fmt="bin")
    layouts_drawing().saveas(os.path.join(OUT, "layouts_r2000.dxf"))
    korean_drawing().saveas(os.path.join(OUT, "korean_ansi949.dxf"))
    r12_drawing().saveas(os.path.join(OUT, "r12_no_layouts.dxf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
