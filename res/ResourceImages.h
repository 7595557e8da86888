#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QImage>

// The program's pictures by resource id, as compiled in with Qt's resource
// system under ":/res". Each kind has its own folder, so an id asked for as
// the wrong kind is not found (a picture control that prefers a bitmap and
// falls back to a PNG relies on that):
//   PNG images   :/res/png/<id>.png, and <id>@2x.png drawn at twice the size
//   bitmaps      :/res/bitmap/<id>.png
//   icons        :/res/icons/<id>-<size>.png at each rendered size, else
//                :/res/icons/<id>.svg or <id>.png
//   cursors      :/res/cursors/<id>.png with the hot spot of its table entry,
//                and <id>@2x.png for high-density screens

// The encoded bytes of PNG resource id: its @2x form when scale is 2 or more
// and there is one, else the plain form; empty when there is no such PNG.
QByteArray LoadPngResourceData(unsigned id, int scale = 1);

// PNG resource id decoded, at its natural size in device-independent pixels:
// for a device pixel ratio of 2 the @2x picture with that ratio set, so it
// paints at the same logical size. Null when there is none or it does not
// decode.
QImage LoadPngResource(unsigned id, qreal devicePixelRatio = 1.0);

// Bitmap resource id; null when there is none.
QImage LoadBitmapResource(unsigned id);

// Icon resource id; a null icon when there is none.
QIcon LoadIconResource(unsigned id);

// Cursor resource id with its hot spot (in device-independent pixels); the
// arrow cursor when there is none.
QCursor LoadCursorResource(unsigned id);
