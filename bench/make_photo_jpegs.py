#!/usr/bin/env python3
"""Writes 12-megapixel photos (4000 x 3000, quality 90, about 3.4 MB) for thumbnail measurements.

Half are camera-like: no JFIF block, an EXIF block with the orientation and a 160 x 120 JPEG
thumbnail, 4:2:2 chroma, as cameras write them. The other half are plain baseline JPEGs without
EXIF, as image editors save them. Needs ImageMagick's convert.

usage: make_photo_jpegs.py OUT_DIR [--count N] [--pictures K] [--progressive]
  --count        files to write (default 40), camera-like and plain alternating
  --pictures     different pictures made (default 4); the files reuse them
  --progressive  the plain photos are progressive JPEGs, as web pages keep them
"""
import argparse
import os
import struct
import subprocess
import tempfile


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def segments(jpeg):
    """The marker segments before the scan: (marker, bytes including marker and length)."""
    assert jpeg[:2] == b"\xff\xd8"
    at, out = 2, []
    while True:
        marker = jpeg[at + 1]
        if marker == 0xDA:
            return out, jpeg[at:]
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        out.append((marker, jpeg[at:at + 2 + length]))
        at += 2 + length


def exif_block(thumb, orientation=1):
    """APP1 with IFD0 (make, model, orientation) and IFD1 pointing at the JPEG thumbnail."""
    make, model = b"Tessary Bench\0", b"Photo 12MP\0"
    ifd0_at = 8
    ifd0_entries = 3
    ifd1_at = ifd0_at + 2 + 12 * ifd0_entries + 4
    ifd1_entries = 3
    data_at = ifd1_at + 2 + 12 * ifd1_entries + 4
    make_at = data_at
    model_at = make_at + len(make)
    thumb_at = model_at + len(model)
    tiff = b"II*\0" + struct.pack("<I", ifd0_at)
    tiff += struct.pack("<H", ifd0_entries)
    tiff += struct.pack("<HHII", 0x010F, 2, len(make), make_at)
    tiff += struct.pack("<HHII", 0x0110, 2, len(model), model_at)
    tiff += struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff += struct.pack("<I", ifd1_at)
    tiff += struct.pack("<H", ifd1_entries)
    tiff += struct.pack("<HHIHH", 0x0103, 3, 1, 6, 0)
    tiff += struct.pack("<HHII", 0x0201, 4, 1, thumb_at)
    tiff += struct.pack("<HHII", 0x0202, 4, 1, len(thumb))
    tiff += struct.pack("<I", 0)
    tiff += make + model + thumb
    body = b"Exif\0\0" + tiff
    assert len(body) + 2 <= 0xFFFF
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def camera_like(jpeg, thumb):
    head, scan = segments(jpeg)
    kept = b"".join(seg for marker, seg in head if marker != 0xE0)  # cameras write no JFIF block
    return b"\xff\xd8" + exif_block(thumb) + kept + scan


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=40)
    ap.add_argument("--pictures", type=int, default=4)
    ap.add_argument("--progressive", action="store_true")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    pictures = []
    with tempfile.TemporaryDirectory() as tmp:
        for k in range(a.pictures):
            photo, thumb = os.path.join(tmp, f"p{k}.jpg"), os.path.join(tmp, f"t{k}.jpg")
            # A soft landscape of colour (plasma, enlarged) with sensor-like noise.
            convert("-size", "1000x750", "-seed", str(k + 1), "plasma:fractal", "-blur", "0x1",
                    "-resize", "4000x3000!", "-attenuate", "0.35", "+noise", "Gaussian",
                    "-sampling-factor", "2x1", "-quality", "90", photo)
            convert(photo, "-resize", "160x120!", "-strip", "-quality", "75", thumb)
            plain = photo
            if a.progressive:
                plain = os.path.join(tmp, f"q{k}.jpg")
                convert(photo, "-interlace", "JPEG", "-sampling-factor", "2x1", "-quality", "90", plain)
            with open(photo, "rb") as f, open(thumb, "rb") as g, open(plain, "rb") as h:
                pictures.append((f.read(), g.read(), h.read()))
    for i in range(a.count):
        jpeg, thumb, plain = pictures[i % len(pictures)]
        camera = i % 2 == 0
        name = f"DSC_{i:04d}.JPG" if camera else f"photo_{i:04d}.jpg"
        with open(os.path.join(a.out, name), "wb") as f:
            f.write(camera_like(jpeg, thumb) if camera else plain)


if __name__ == "__main__":
    main()
