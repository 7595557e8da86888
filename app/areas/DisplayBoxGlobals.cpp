#include "app/areas/DisplayBoxGlobals.h"

#include "res/ResourceImages.h"
#include "res/StringTable.h"

// g_boxImages and g_placeholderText are built with the other global objects,
// in their order (app/startup/AppGlobals.cpp).
int g_thumbnailSize = 100;

void LoadBoxImages(unsigned removeImageId, unsigned collapseImageId, unsigned expandImageId)
{
    g_boxImages[BOX_IMAGE_REMOVE] = LoadPngResource(removeImageId);
    g_boxImages[BOX_IMAGE_EXPAND] = LoadPngResource(expandImageId);
    g_boxImages[BOX_IMAGE_COLLAPSE] = LoadPngResource(collapseImageId);
}

void LoadPlaceholderText(unsigned stringId)
{
    g_placeholderText = LoadResString(stringId);
}

void SetThumbnailSize(int size)
{
    if (size != g_thumbnailSize)
        g_thumbnailSize = size;
}
