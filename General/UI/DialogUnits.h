#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// One control of a dialog template: its id and its rectangle in dialog
// units.
struct DialogTemplateItem
{
    int id;
    int x, y, width, height;
};

// a * b / c rounded to the nearest integer, halves away from zero, without
// overflow in the product: MulDiv(10, 96, 72) is 13.
int MulDiv(int a, int b, int c);

// Converts dialog-template units into pixels for one dialog font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its character height.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    // x, y, width, height in dialog units.
    QRect ToPixels(int x, int y, int width, int height) const;
    QSize ToPixels(int width, int height) const;
    QRect ToPixels(const DialogTemplateItem& item) const
    {
        return ToPixels(item.x, item.y, item.width, item.height);
    }

private:
    int m_baseX;
    int m_baseY;
};
