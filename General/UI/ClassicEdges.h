#pragma once

#include "General/Util/RyRect.h"

class QPainter;

// The classic three-dimensional edges of the desktop's controls, drawn with
// the desktop's classic colours (face 240, light 227, highlight 255, shadow
// 160, dark shadow 105).
namespace classic {

inline constexpr COLORREF kFace = RyRGB(240, 240, 240);
inline constexpr COLORREF kLight = RyRGB(227, 227, 227);
inline constexpr COLORREF kHighlight = RyRGB(255, 255, 255);
inline constexpr COLORREF kShadow = RyRGB(160, 160, 160);
inline constexpr COLORREF kDarkShadow = RyRGB(105, 105, 105);

// A sunken edge, two pixels on every side; the inside is left as it is.
void DrawSunkenEdge(QPainter& painter, const RyRect& rect);

// A raised edge, two pixels on every side; the inside is left as it is.
void DrawRaisedEdge(QPainter& painter, const RyRect& rect);

// A push button's frame: the face filled and a raised edge. An inactive
// button keeps the face inside one flat shadow-coloured line.
void DrawPushButtonFrame(QPainter& painter, const RyRect& rect, bool inactive);

} // namespace classic
