#pragma once

#include <QImage>
#include <QSize>

class QPainter;

// What decoding a PNG resource found: whether the program has a PNG of that
// id at all, and the picture (null when its bytes do not decode). For a
// device pixel ratio of 1.5 or more the twice-sized form is taken when there
// is one, with its ratio set, so the picture keeps its natural logical size.
struct PngResourceDecode
{
    bool found = false;
    QImage image;
};
PngResourceDecode DecodePngResource(unsigned resourceId, qreal devicePixelRatio);

// An image's size in logical pixels (its pixels over its device pixel ratio).
QSize ImageLogicalSize(const QImage& image);

// The device pixel ratio pictures are loaded for when the caller names none:
// the highest of the application's screens, 1 without a GUI application.
qreal DefaultPictureRatio();

// One picture decoded from a PNG resource of the program, drawn at its
// natural size. The decoded image owns its pixels, so nothing else has to
// outlive it.
//
//     PngResourceImage logo;
//     logo.LoadFromResource(313);      // false when missing or undecodable
//     logo.Draw(painter, 3, 8);        // nothing without a picture
//     logo.GetSize();                  // (0, 0) without a picture
class PngResourceImage
{
public:
    PngResourceImage() = default;

    // Without a PNG of that id the holder stays as it was; a PNG that does
    // not decode leaves the holder empty. The result is whether the holder
    // now holds a picture. `devicePixelRatio` 0 means DefaultPictureRatio().
    bool LoadFromResource(unsigned resourceId, qreal devicePixelRatio = 0);

    // Draws the picture with its top-left corner at (x, y), unscaled (in
    // logical pixels).
    void Draw(QPainter& painter, int x, int y) const;

    // Width and height in logical pixels; (0, 0) without a picture.
    QSize GetSize() const;

    bool HasImage() const { return !m_image.isNull(); }
    const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
};
