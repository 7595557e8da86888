#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdint>

// A rectangle with the meaning the layout code is written in: left and top
// inside, right and bottom one past the last pixel, so the width is
// right - left and an empty rectangle has right <= left or bottom <= top.
// QRect counts its right and bottom edges inside; convert only at the Qt
// boundary with ToQRect / FromQRect, never by hand.
//
//     RyRect r(10, 20, 30, 25);  // 20 wide, 5 high
//     r.ToQRect()                // QRect(10, 20, 20, 5): right() == 29
struct RyRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr RyRect() = default;
    constexpr RyRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    static RyRect FromQRect(const QRect& r)
    {
        return RyRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    QSize Size() const { return QSize(Width(), Height()); }
    QPoint TopLeft() const { return QPoint(left, top); }
    QPoint Center() const { return QPoint((left + right) / 2, (top + bottom) / 2); }

    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Right and bottom edges are outside.
    constexpr bool PtInRect(const QPoint& p) const
    {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    // True when the two share at least one pixel.
    constexpr bool Intersects(const RyRect& o) const
    {
        return !IsRectEmpty() && !o.IsRectEmpty() && left < o.right && o.left < right &&
               top < o.bottom && o.top < bottom;
    }
    // The common part; an empty rectangle (all zero) when there is none.
    constexpr RyRect Intersected(const RyRect& o) const
    {
        if (!Intersects(o))
            return RyRect();
        return RyRect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                      std::min(bottom, o.bottom));
    }
    constexpr void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr RyRect Offset(int dx, int dy) const
    {
        RyRect r = *this;
        r.OffsetRect(dx, dy);
        return r;
    }
    // Grows every side by dx or dy (shrinks for negative values).
    constexpr void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }

    constexpr bool operator==(const RyRect&) const = default;
};

// A colour as the drawing code states it: 0x00BBGGRR.
using COLORREF = uint32_t;

constexpr COLORREF RyRGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

inline QColor ColorFromRef(COLORREF c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
