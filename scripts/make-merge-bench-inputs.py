#!/usr/bin/env python3
"""Writes the input PDF files of bench/merge into a folder.

The files look like everyday documents: text pages with embedded (random)
font programs shared across pages, photos and a logo image, links between
pages, some with one resource dictionary shared by every page, some packed
into object streams by qpdf. Everything is generated from a fixed seed, so
every run writes the same files. No downloads.

Beside them, the volumes of a large set (volume-01.pdf ...) read like the
manuals of one series: the same fonts and logo in every volume (identical
streams in every file), a font and photos of their own, named destinations
in a name tree that links and bookmarks reach by name, the same names in
every volume for pages of its own.

Usage: make-merge-bench-inputs.py <folder> [--qpdf /usr/bin/qpdf]
Writes <folder>/<name>.pdf for each document and <folder>/inputs.txt with
one "<name>.pdf <pages>" line per document.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import zlib

WORDS = ("the of and to in is that for it as was with be by on not he this are or his "
         "from at which but have an they you were her she there one all we their can has "
         "been if more when will would who so no merge page document file output folder "
         "chapter section figure table report summary result value measure").split()


class Pdf:
    def __init__(self):
        self.objects = []  # bytes of each object, index = number - 1

    def reserve(self):
        self.objects.append(None)
        return len(self.objects)

    def set(self, num, body):
        self.objects[num - 1] = body if isinstance(body, bytes) else body.encode("latin-1")

    def add(self, body):
        num = self.reserve()
        self.set(num, body)
        return num

    def stream(self, dictionary, data, compress=True):
        if compress:
            data = zlib.compress(data, 6)
            dictionary += " /Filter /FlateDecode"
        return self.add(b"<< " + dictionary.encode("latin-1") +
                        b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")

    def write(self, path, root):
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for i, body in enumerate(self.objects):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for off in offsets:
            out += b"%010d 00000 n \n" % off
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
            len(self.objects) + 1, root, xref)
        with open(path, "wb") as f:
            f.write(out)


def text_content(rng, fonts, lines, mark):
    ops = ["BT", "/%s 10 Tf" % fonts[0], "12 TL", "50 780 Td"]
    ops.append("(%s) Tj T*" % mark)
    for _ in range(lines):
        font = rng.choice(fonts)
        words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(8, 14)))
        ops.append("/%s 10 Tf (%s) Tj T*" % (font, words))
    ops.append("ET")
    return "\n".join(ops).encode("latin-1")


def image(pdf, rng, width, height, noise):
    # Smooth gradients with some noise: compresses like a photo, not like zeros.
    rows = []
    base = rng.randint(0, 255)
    for y in range(height):
        row = bytearray()
        for x in range(width):
            v = (base + x + y + rng.randint(0, noise)) & 0xFF
            row += bytes((v, (v * 3) & 0xFF, (255 - v)))
        rows.append(bytes(row))
    return pdf.stream("/Type /XObject /Subtype /Image /Width %d /Height %d "
                      "/ColorSpace /DeviceRGB /BitsPerComponent 8" % (width, height),
                      b"".join(rows))


def embedded_font(pdf, rng, font_name, program_size, flags=32, widths=None,
                  encoding=" /Encoding /WinAnsiEncoding"):
    """A TrueType font with a (random) program of `program_size` bytes; returns its number."""
    program = pdf.stream("/Length1 %d" % program_size, rng.randbytes(program_size),
                         compress=False)
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /%s /Flags %d "
                         "/FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 "
                         "/Descent -200 /CapHeight 700 /StemV 80 /FontFile2 %d 0 R >>"
                         % (font_name, flags, program))
    if widths is None:
        widths = " ".join(str(rng.randint(250, 700)) for _ in range(95))
    return pdf.add("<< /Type /Font /Subtype /TrueType /BaseFont /%s /FirstChar 32 "
                   "/LastChar 126 /Widths [%s] /FontDescriptor %d 0 R%s >>"
                   % (font_name, widths, descriptor, encoding))


def make_document(path, name, pages, seed, shared_resources, photo_every, photo_size,
                  lines):
    rng = random.Random(seed)
    pdf = Pdf()
    catalog = pdf.reserve()
    tree = pdf.reserve()

    fonts = {}
    for i, base in enumerate(("Alpha", "Beta", "Gamma", "Delta")):
        fonts["F%d" % (i + 1)] = embedded_font(pdf, rng, name.capitalize() + base, 40000)
    logo = image(pdf, rng, 64, 64, 8)

    def resources(photo):
        font_dict = " ".join("/%s %d 0 R" % (k, v) for k, v in fonts.items())
        xobjects = "/Logo %d 0 R" % logo
        if photo:
            xobjects += " /Photo %d 0 R" % photo
        return "<< /Font << %s >> /XObject << %s >> /ProcSet [/PDF /Text /ImageC] >>" % (
            font_dict, xobjects)

    shared = pdf.add(resources(None)) if shared_resources else None
    page_nums = [pdf.reserve() for _ in range(pages)]
    for i, num in enumerate(page_nums):
        photo = None
        if photo_every and i % photo_every == 0:
            photo = image(pdf, rng, photo_size, photo_size, 40)
        body = text_content(rng, list(fonts), lines, "%s page %d" % (name, i + 1))
        body += b"\nq 40 0 0 40 520 790 cm /Logo Do Q"
        if photo and not shared_resources:
            body += b"\nq 300 0 0 200 150 300 cm /Photo Do Q"
        contents = pdf.stream("", body)
        res = ("%d 0 R" % shared) if shared else resources(photo)
        annots = ""
        if i % 10 == 0 and pages > 1:
            target = page_nums[(i * 7 + 3) % pages]
            link = pdf.add("<< /Type /Annot /Subtype /Link /Rect [50 50 200 70] /Border [0 0 0] "
                           "/Dest [%d 0 R /XYZ 0 792 0] >>" % target)
            annots = " /Annots [%d 0 R]" % link
        pdf.set(num, "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources %s "
                     "/Contents %d 0 R%s >>" % (tree, res, contents, annots))
    kids = " ".join("%d 0 R" % n for n in page_nums)
    pdf.set(tree, "<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, pages))
    pdf.set(catalog, "<< /Type /Catalog /Pages %d 0 R >>" % tree)
    pdf.write(path, catalog)


def pdf_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def name_tree(pdf, entries, leaf_size=64):
    """A two-level name tree of (name, value) sorted by name; returns its root."""
    entries = sorted(entries)
    kids = []
    for at in range(0, len(entries), leaf_size):
        leaf = entries[at:at + leaf_size]
        names = " ".join("%s %s" % (pdf_string(k), v) for k, v in leaf)
        kids.append(pdf.add("<< /Limits [%s %s] /Names [%s] >>" % (
            pdf_string(leaf[0][0]), pdf_string(leaf[-1][0]), names)))
    return pdf.add("<< /Kids [%s] >>" % " ".join("%d 0 R" % k for k in kids))


def make_volume(path, volume, pages, lines):
    # The series' own fonts and logo come from one seed: equal in every volume.
    series = random.Random(1000)
    rng = random.Random(2000 + volume)
    pdf = Pdf()
    catalog = pdf.reserve()
    tree = pdf.reserve()

    fonts = {}
    for i, base in enumerate(("Serif", "SerifBold", "Sans", "Mono")):
        fonts["F%d" % (i + 1)] = embedded_font(pdf, series, "Series" + base, 30000)
    # A subset of its own, as each manual embeds for its special characters.
    fonts["F5"] = embedded_font(pdf, rng, "Vol%dSymbols" % volume, 12000, flags=4,
                                widths=" ".join("500" for _ in range(95)), encoding="")
    logo = image(pdf, series, 48, 48, 8)

    page_nums = [pdf.reserve() for _ in range(pages)]
    sections = list(range(0, pages, 12))
    dests = []
    for i, num in enumerate(page_nums):
        # hyperref's forms: "page.N" as a destination array, sections as a
        # dictionary whose /D is the destination.
        dests.append(("page.%d" % (i + 1), "[%d 0 R /XYZ 0 792 null]" % num))
    for k, first in enumerate(sections):
        dests.append(("section.%d" % (k + 1),
                      "%d 0 R" % pdf.add("<< /D [%d 0 R /XYZ 0 700 null] >>" % page_nums[first])))

    for i, num in enumerate(page_nums):
        photo = image(pdf, rng, 96, 96, 40) if i % 40 == 7 else None
        body = text_content(rng, list(fonts), lines, "volume %d page %d" % (volume, i + 1))
        body += b"\nq 30 0 0 30 540 800 cm /Logo Do Q"
        xobjects = "/Logo %d 0 R" % logo
        if photo:
            body += b"\nq 300 0 0 200 150 300 cm /Photo Do Q"
            xobjects += " /Photo %d 0 R" % photo
        contents = pdf.stream("", body)
        res = "<< /Font << %s >> /XObject << %s >> /ProcSet [/PDF /Text /ImageC] >>" % (
            " ".join("/%s %d 0 R" % (k, v) for k, v in fonts.items()), xobjects)
        links = []
        # A table of contents on the first page, by section name.
        targets = list(range(len(sections))) if i == 0 else [rng.randrange(len(sections))]
        for k in targets[:40]:
            links.append(pdf.add(
                "<< /Type /Annot /Subtype /Link /Rect [50 %d 300 %d] /Border [0 0 0] "
                "/A << /S /GoTo /D %s >> >>" % (700 - 12 * (k % 40), 710 - 12 * (k % 40),
                                                pdf_string("section.%d" % (k + 1)))))
        if i % 5 == 0:
            links.append(pdf.add(
                "<< /Type /Annot /Subtype /Link /Rect [50 50 200 70] /Border [0 0 0] "
                "/Dest %s >>" % pdf_string("page.%d" % (rng.randrange(pages) + 1))))
        annots = " /Annots [%s]" % " ".join("%d 0 R" % n for n in links)
        pdf.set(num, "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources %s "
                     "/Contents %d 0 R%s >>" % (tree, res, contents, annots))
    kids = " ".join("%d 0 R" % n for n in page_nums)
    pdf.set(tree, "<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, pages))
    pdf.set(catalog, "<< /Type /Catalog /Pages %d 0 R /Names << /Dests %d 0 R >> "
            "/Outlines %d 0 R >>" % (tree, name_tree(pdf, dests), outlines(pdf, sections, pages)))
    pdf.write(path, catalog)


def outlines(pdf, sections, pages):
    """Bookmarks as hyperref writes them: a section each, by name, with two
    entries below it for pages of the section, by page name."""
    root = pdf.reserve()

    def items(parent, entries):
        nums = [pdf.reserve() for _ in entries]
        for i, (title, dest, children) in enumerate(entries):
            links = " /Parent %d 0 R" % parent
            if i > 0:
                links += " /Prev %d 0 R" % nums[i - 1]
            if i + 1 < len(nums):
                links += " /Next %d 0 R" % nums[i + 1]
            if children:
                kids = items(nums[i], children)
                links += " /First %d 0 R /Last %d 0 R /Count -%d" % (kids[0], kids[-1],
                                                                     len(kids))
            pdf.set(nums[i], "<< /Title %s /A << /S /GoTo /D %s >>%s >>"
                    % (pdf_string(title), pdf_string(dest), links))
        return nums

    entries = [("Section %d" % (k + 1), "section.%d" % (k + 1),
                [("Page %d" % (p + 1), "page.%d" % (p + 1), [])
                 for p in (first, min(first + 5, pages - 1))])
               for k, first in enumerate(sections)]
    top = items(root, entries)
    pdf.set(root, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>"
            % (top[0], top[-1], len(top)))
    return root


# The large set: twelve volumes, 5,400 pages; every other one packed into
# object streams.
VOLUMES = [(v, 420 + 10 * v, v % 2 == 0) for v in range(1, 13)]

DOCUMENTS = [
    # name, pages, shared resources, photo every n pages, photo size, text lines,
    # packed into object streams
    ("report", 40, False, 4, 160, 45, True),
    ("manual", 250, True, 0, 0, 55, True),
    ("scans", 60, False, 1, 320, 5, False),
    ("book", 800, False, 25, 120, 60, True),
    ("slides", 30, False, 1, 200, 12, False),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--qpdf", default=shutil.which("qpdf") or "qpdf")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    index = []

    def finish(path, name, pages, packed):
        if packed:
            tmp = path + ".tmp"
            subprocess.run([args.qpdf, "--object-streams=generate", path, tmp], check=True)
            os.replace(tmp, path)
        index.append("%s.pdf %d" % (name, pages))
        print("wrote %s (%d pages, %.1f MB)" % (path, pages, os.path.getsize(path) / 1e6))

    for seed, (name, pages, shared, photo_every, photo_size, lines, packed) in enumerate(
            DOCUMENTS):
        path = os.path.join(args.folder, name + ".pdf")
        make_document(path, name, pages, seed + 1, shared, photo_every, photo_size, lines)
        finish(path, name, pages, packed)
    for volume, pages, packed in VOLUMES:
        name = "volume-%02d" % volume
        path = os.path.join(args.folder, name + ".pdf")
        make_volume(path, volume, pages, 40)
        finish(path, name, pages, packed)
    with open(os.path.join(args.folder, "inputs.txt"), "w") as f:
        f.write("\n".join(index) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
