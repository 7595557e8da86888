#pragma once

#include "General/Util/RyRect.h"

#include <QString>

#include <vector>

// One line, or block of lines, of a splash window's text.
struct SplashTextLine
{
    QString text; // a line break starts a new line
    RyRect rect;  // picture coordinates; the text starts top-left and is cut at the edges
    bool bold = false;
    bool italic = false;
    int pointSize = 0;
    COLORREF color = 0;
};

using SplashTextLines = std::vector<SplashTextLine>;
