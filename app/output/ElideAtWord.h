#pragma once

#include <QString>

class QFontMetrics;

// Shortens `text` to fit `width` pixels in `metrics`, cutting it after the
// last whole word that still fits with an ellipsis ("…") behind it. Words end
// at spaces and after hyphens; spaces before the ellipsis are dropped. A text
// whose first word alone does not fit is cut after its last fitting
// character instead; when not even the ellipsis fits the result is empty.
// A text that fits is returned unchanged.
//
// Example: "annual report 2023.pdf" in the width of "annual report 20…"
// gives "annual report…".
QString ElideAtWord(const QFontMetrics& metrics, const QString& text, int width);
