#pragma once

#include <QImage>
#include <QString>

#include <array>

// What every display box shares: the three button images, the text shown in
// place of a page that is not rendered yet, and the side of a thumbnail cell.
// User-interface thread only.

// Indexes into g_boxImages.
enum
{
    BOX_IMAGE_REMOVE = 0,   // red cross
    BOX_IMAGE_EXPAND = 1,   // blue triangle pointing right: pages hidden
    BOX_IMAGE_COLLAPSE = 2, // blue triangle pointing down: pages shown
    BOX_IMAGE_COUNT = 3,
};

// Shared by every image button of every box, never owned by a button. Empty
// from program load until LoadBoxImages; an image that could not be loaded
// stays null.
extern std::array<QImage, BOX_IMAGE_COUNT> g_boxImages;

// The placeholder of a page that is not rendered yet; empty until
// LoadPlaceholderText.
extern QString g_placeholderText;

// Side of the square cell of one page thumbnail, in pixels; 100 at load.
extern int g_thumbnailSize;

// Loads the images from the PNG resources: start-up passes 322, 324, 323, so
// image i comes from resource 322 + i. A resource that cannot be loaded
// leaves its image null.
void LoadBoxImages(unsigned removeImageId, unsigned collapseImageId, unsigned expandImageId);

// Loads string `stringId` into g_placeholderText (empty when missing).
void LoadPlaceholderText(unsigned stringId);

// Stores `size` when it differs from the current value. Raises no event: the
// caller announces the change.
void SetThumbnailSize(int size);
