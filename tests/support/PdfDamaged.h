#pragma once

// PDF files of known page geometry, and broken ones, for the page engine's
// tests. Valid files are written with libqpdf; broken ones are made from them
// (or from nothing) byte by byte.

#include <QByteArray>
#include <QString>

#include <vector>

namespace testsupport {

struct PdfPageSpec
{
    double width = 612;
    double height = 792;
    int rotation = 0; // the page's /Rotate
    // Lower-left corner of the media box, so boxes that do not start at the
    // origin can be told apart.
    double x0 = 0;
    double y0 = 0;
    // The page's /CropBox as written (llx lly urx ury); empty for none.
    std::vector<double> cropBox = {};
};

// Writes one page per spec. Each page is white with two markers at the top of
// its unrotated media box: a black square in the top-left corner and a mid-grey
// square in the top-right corner, each a quarter of the shorter side. A
// rendering shows by them where the page's corners went (turn and mirroring).
QString WriteSizedPdf(const QString& path, const std::vector<PdfPageSpec>& pages);

// The same document as bytes; with `objectStreams` written as most writers
// do today, its objects and cross-reference table in compressed streams.
QByteArray SizedPdfBytes(const std::vector<PdfPageSpec>& pages, bool objectStreams = false);

// A well-formed document whose page tree holds no page (/Kids [], /Count 0).
QString WriteEmptyPageTreePdf(const QString& path);

// A three-page document of WriteSizedPdf cut after `keepBytes` bytes
// (clamped to its size).
QString WriteTruncatedPdf(const QString& path, int keepBytes);

// A document of `pages` pages of WriteSizedPdf written with object streams,
// as most writers do today, cut after `percent` % of its bytes: what a
// broken download or copy leaves.
QString WriteCutCompressedPdf(const QString& path, int pages, int percent);

// Deterministic bytes that are no PDF; with `withHeader` they follow a
// "%PDF-1.7" header line, so only the body is garbage.
QString WriteGarbagePdf(const QString& path, bool withHeader, int size = 4096);

// A two-page document whose page tree claims `claimedPages` pages (three by
// default): those past the second cannot be found, so opening works and they
// cannot be rendered.
QString WriteMissingPagePdf(const QString& path, int claimedPages = 3);

// A document whose page tree refers to itself (its /Kids lists the root
// /Pages node); a reader must not loop on it.
QString WriteCyclicPageTreePdf(const QString& path);

// One page 300 x 400 whose media box and rotation (90) are set only on the
// page tree's root and inherited by the page; with `cropBox` the root also
// holds the crop box 50 0 250 400.
QString WriteInheritedBoxPdf(const QString& path, bool cropBox = false);

// Four pages in a two-level tree that hands attributes down:
//   root (media box 0 0 300 400, /Rotate 90)
//     node (media box 0 0 500 600)   -> page 1 (nothing of its own)
//                                    -> page 2 (/Rotate 0)
//     node (nothing)                 -> page 3 (nothing of its own)
//     page 4 (media box 10 20 110 220, /Rotate 180)
QString WriteNestedPageTreePdf(const QString& path);

// One page below a chain of `depth` intermediate /Pages nodes; the page's
// media box is inherited from the root (0 0 200 100).
QString WriteDeepPageTreePdf(const QString& path, int depth);

// One page 200 x 100 whose left half is red filled at 50 % opacity and whose
// right half is an isolated transparency group holding blue at 50 % opacity
// with the Multiply blend mode, both over nothing but the page. With
// `pageGroup` the page itself is a transparency group too, as in many large
// manuals, and a band of green at 50 % opacity lies over the top fifth of
// both halves.
QString WriteTransparentPdf(const QString& path, bool pageGroup = false);

} // namespace testsupport
