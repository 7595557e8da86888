#pragma once

#include <QColor>

// Ids and looks of the pictures MakePictureFixtures writes and the picture
// tests load. Ids far above the program's own.

// PNG only: left half opaque, right half transparent; also a twice-sized
// form in another colour, so the tests see which one was taken.
inline constexpr unsigned kAlphaPngId = 91001;
inline constexpr int kAlphaPngW = 20;
inline constexpr int kAlphaPngH = 10;
inline const QColor kAlphaPngColour{200, 0, 0};
inline const QColor kAlphaPngColour2x{0, 160, 0};

// A bitmap and a PNG under one id.
inline constexpr unsigned kBothId = 91002;
inline constexpr int kBothBitmapW = 12;
inline constexpr int kBothBitmapH = 8;
inline const QColor kBothBitmapColour{0, 0, 220};
inline constexpr int kBothPngW = 30;
inline constexpr int kBothPngH = 30;
inline const QColor kBothPngColour{250, 200, 0};

// A PNG resource whose bytes are no picture.
inline constexpr unsigned kBrokenPngId = 91003;

// A white bitmap for the overlay text.
inline constexpr unsigned kTextBitmapId = 91004;
inline constexpr int kTextBitmapW = 60;
inline constexpr int kTextBitmapH = 40;

// A logo-sized opaque PNG.
inline constexpr unsigned kLogoPngId = 91005;
inline constexpr int kLogoPngW = 198;
inline constexpr int kLogoPngH = 56;
inline const QColor kLogoPngColour{230, 120, 20};

// A splash picture in quarters: yellow top left, red bottom right, blue in
// the other two.
inline constexpr unsigned kSplashPngId = 91006;
inline constexpr int kSplashPngW = 200;
inline constexpr int kSplashPngH = 120;
inline const QColor kSplashPngTopLeft{240, 192, 64};
inline const QColor kSplashPngBottomRight{160, 48, 48};
inline const QColor kSplashPngOther{48, 96, 160};

// No resource at all has this id.
inline constexpr unsigned kMissingId = 91999;
