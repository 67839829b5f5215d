#!/usr/bin/env python3
"""Writes a plain DXF of many single-line texts (or lines) for render measurements.

usage: make_text_dxf.py OUT.dxf [--count N] [--lines]
"""
import argparse
import random


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=50000)
    ap.add_argument("--lines", action="store_true", help="LINE entities instead of TEXT")
    a = ap.parse_args()
    rnd = random.Random(1)
    with open(a.out, "w", encoding="ascii", newline="\n") as f:
        f.write("0\nSECTION\n2\nENTITIES\n")
        for i in range(a.count):
            x, y = rnd.uniform(0, 10000), rnd.uniform(0, 10000)
            if a.lines:
                f.write(f"0\nLINE\n8\n0\n10\n{x:.3f}\n20\n{y:.3f}\n30\n0\n"
                        f"11\n{x + 20:.3f}\n21\n{y + 5:.3f}\n31\n0\n")
            else:
                f.write(f"0\nTEXT\n8\n0\n10\n{x:.3f}\n20\n{y:.3f}\n30\n0\n40\n5\n1\nLabel {i}\n")
        f.write("0\nENDSEC\n0\nEOF\n")


if __name__ == "__main__":
    main()
