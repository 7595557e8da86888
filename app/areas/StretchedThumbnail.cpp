/*
 * Converts the page to packed B, G, R bytes, halves it into two scratch buffers for as long as it
 * stays at least twice the target size each way, then samples the last level bilinearly into a new
 * RGB32 image. Bgr views either the converted page or one of the scratch buffers. Taps works out,
 * once per axis, where each output column and row reads its source, and Bilinear uses those
 * positions for every pixel.
 */
#include "app/areas/StretchedThumbnail.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// B, G, R bytes a pixel, rows of `stride` bytes.
struct Bgr
{
    const uchar* bits;
    qsizetype stride;
    int width;
    int height;
};

// `from` halved into `to` (width / 2 x height / 2, rows without padding):
// each pixel the rounded mean of a square of four.
void Halve(const Bgr& from, std::vector<uchar>& to)
{
    const int width = from.width / 2;
    const int height = from.height / 2;
    // An odd width or height loses its last column or row: 255 x 330 becomes 127 x 165, and source
    // column 254 is never read.
    to.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    uchar* out = to.data();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 6;
    for (int y = 0; y < height; ++y) {
        const uchar* a = from.bits + from.stride * (2 * y);
        const uchar* b = a + from.stride;
        // Each output pixel takes two source pixels of 3 bytes, so i steps by 6 across rowBytes =
        // width * 6.
        for (std::size_t i = 0; i < rowBytes; i += 6, out += 3) {
            // The +2 rounds the sum before the shift divides it by four: 10 + 11 + 10 + 11 + 2 =
            // 44, and 44 >> 2 = 11.
            out[0] = static_cast<uchar>((a[i] + a[i + 3] + b[i] + b[i + 3] + 2) >> 2);
            out[1] = static_cast<uchar>((a[i + 1] + a[i + 4] + b[i + 1] + b[i + 4] + 2) >> 2);
            out[2] = static_cast<uchar>((a[i + 2] + a[i + 5] + b[i + 2] + b[i + 5] + 2) >> 2);
        }
    }
}

// Where an output column or row samples its source: the first of the two
// source pixels and the weight of the second, in 256ths, pixel centres
// mapped onto pixel centres.
struct Tap
{
    int first;
    int weight;
};

std::vector<Tap> Taps(int from, int to)
{
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        // Example with 127 source columns and 77 output columns: scale is about 1.649, so column 0
        // samples at 0.325, which gives first 0 and weight 83.
        const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
        int first = static_cast<int>(at);
        int weight = static_cast<int>((at - first) * 256 + 0.5);
        // A sample on the last pixel is moved back one pixel with full weight, so first + 1 stays
        // inside the row. A one-pixel source gets first 0 and weight 0.
        if (first >= from - 1) {
            first = std::max(0, from - 2);
            weight = from > 1 ? 256 : 0;
        }
        taps[static_cast<std::size_t>(i)] = {first, weight};
    }
    return taps;
}

// `from` taken bilinearly to the size of `to`, a 32-bit image.
void Bilinear(const Bgr& from, QImage& to)
{
    const int width = to.width();
    const int height = to.height();
    const std::vector<Tap> columns = Taps(from.width, width);
    const std::vector<Tap> rows = Taps(from.height, height);
    // With a single column or row the neighbour offset is 0, so p[c + next] and q read the same
    // pixel and nothing past the edge.
    const qsizetype next = from.width > 1 ? 3 : 0;
    const qsizetype below = from.height > 1 ? from.stride : 0;
    uchar* bits = to.bits();
    const qsizetype stride = to.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        const Tap row = rows[static_cast<std::size_t>(y)];
        const int rowKeep = 256 - row.weight;
        const uchar* top = from.bits + from.stride * row.first;
        auto* out = reinterpret_cast<QRgb*>(bits + stride * y);
        for (const Tap& column : columns) {
            const uchar* p = top + 3 * static_cast<qsizetype>(column.first);
            const uchar* q = p + below;
            const int keep = 256 - column.weight;
            const int move = column.weight;
            // mix(c) blends byte c (0 = B, 1 = G, 2 = R). Both weights sum to 256, so the total
            // weight is 65536; adding 1 << 15 and shifting by 16 rounds to the nearest value, and
            // 255 * 65536 still fits in an int.
            const auto mix = [&](int c) {
                const int upper = p[c] * keep + p[c + next] * move;
                const int lower = q[c] * keep + q[c + next] * move;
                return (upper * rowKeep + lower * row.weight + (1 << 15)) >> 16;
            };
            *out++ = qRgb(mix(2), mix(1), mix(0));
        }
    }
}

} // namespace

QImage StretchedThumbnail(const QImage& page, QSize size)
{
    if (page.isNull() || size.isEmpty())
        return QImage();
    // A conversion that fails gives a null image, which the check below turns into an empty
    // result.
    const QImage source = page.format() == QImage::Format_BGR888
                              ? page
                              : page.convertToFormat(QImage::Format_BGR888);
    QImage stretched(size, QImage::Format_RGB32);
    if (source.isNull() || stretched.isNull())
        return QImage();

    Bgr from{source.constBits(), source.bytesPerLine(), source.width(), source.height()};
    std::vector<uchar> halves[2];
    // i alternates between the buffers, so each halving reads one buffer and writes the other.
    // Writing into the buffer being read could reallocate it during its own read.
    for (int i = 0; from.width >= 2 * size.width() && from.height >= 2 * size.height(); i ^= 1) {
        Halve(from, halves[i]);
        // Halve writes rows without padding, so the next stride is the new width times 3.
        from = {halves[i].data(), static_cast<qsizetype>(from.width / 2) * 3, from.width / 2,
                from.height / 2};
    }
    Bilinear(from, stretched);
    return stretched;
}
