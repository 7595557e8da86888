#pragma once

#include <QImage>
#include <QSize>

// The page bitmap shrunk (or grown) to `size` as a 32-bit picture
// (QImage::Format_RGB32) ready to be copied to the screen. While the bitmap
// is at least twice the size each way it is halved, every pixel the mean of
// a square of four; the rest of the way is bilinear. That looks like area
// averaging at a small part of its time, which counts: a page box makes its
// copy anew each time it scrolls into view.
//
// Example: a 255 x 330 bitmap for a 77 x 100 cell is halved once, to
// 127 x 165, then taken bilinearly to 77 x 100.
QImage StretchedThumbnail(const QImage& page, QSize size);
