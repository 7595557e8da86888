/*
 * Turns dialog units into pixels from two font-measured bases, each coordinate rounded on its own
 * by MulDiv.
 */
#include "General/UI/DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Halves go away from zero: MulDiv(-10, 96, 72) is -996 / 72, which is -13.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width is measured over the 52 Latin letters, rounded as
    // the dialog manager does.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters span twice the average width, so 364 px gives 364 / 26 = 14, then (14 + 1) /
    // 2 = 7.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

int DialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, m_baseX, 4);
}

int DialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

QSize DialogUnits::ToPixels(int width, int height) const
{
    return QSize(ToPixelsX(width), ToPixelsY(height));
}
