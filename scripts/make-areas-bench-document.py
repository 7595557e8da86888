#!/usr/bin/env python3
"""Writes the long document that bench/areas expands in the input area.

Every page carries its number in large type, a few lines of text in a
standard font and a coloured band, so each thumbnail differs from the next.
Most pages are US Letter portrait; every ninth page is A4 landscape, so the
thumbnails of one row do not all have the same shape. Generated from nothing
but this script: no downloads, no other tool.

Usage: make-areas-bench-document.py <output.pdf> [--pages 3000]
"""

import argparse
import os
import sys
import zlib

LINES = ("Folvane lays out every page of an expanded document as a box of its own,",
         "with a caption, a check box and the page's thumbnail fitted to its cell.",
         "Scrolling through a long document must stay fluid while the thumbnails",
         "arrive one by one from the rendering worker.")


def page_content(number, width, height):
    shade = (number * 37) % 100 / 100.0
    ops = [
        "q %.2f %.2f %.2f rg 0 %d %d 60 re f Q" % (shade, 0.4, 1.0 - shade, height - 90, width),
        "BT /F1 72 Tf 60 %d Td (%d) Tj ET" % (height - 220, number),
    ]
    y = height - 300
    for line in LINES:
        ops.append("BT /F2 11 Tf 60 %d Td (%s) Tj ET" % (y, line))
        y -= 16
    ops.append("q 0.2 w 60 80 %d %d re S Q" % (width - 120, y - 100))
    return "\n".join(ops).encode("latin-1")


def write_document(path, pages):
    objects = []

    def add(body):
        objects.append(body if isinstance(body, bytes) else body.encode("latin-1"))
        return len(objects)

    catalog = add(b"")
    tree = add(b"")
    font_bold = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")
    font_text = add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")
    resources = add("<< /Font << /F1 %d 0 R /F2 %d 0 R >> /ProcSet [/PDF /Text] >>"
                    % (font_bold, font_text))
    kids = []
    for number in range(1, pages + 1):
        width, height = (842, 595) if number % 9 == 0 else (612, 792)
        data = zlib.compress(page_content(number, width, height), 6)
        contents = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data) + data +
                       b"\nendstream")
        kids.append(add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Resources %d 0 R "
                        "/Contents %d 0 R >>" % (tree, width, height, resources, contents)))
    objects[tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                         % (" ".join("%d 0 R" % k for k in kids), pages)).encode("latin-1")
    objects[catalog - 1] = ("<< /Type /Catalog /Pages %d 0 R >>" % tree).encode("latin-1")

    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, xref)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--pages", type=int, default=3000)
    args = parser.parse_args()
    folder = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(folder, exist_ok=True)
    write_document(args.output, args.pages)
    print("wrote %s (%d pages, %.1f MB)" % (args.output, args.pages,
                                            os.path.getsize(args.output) / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
