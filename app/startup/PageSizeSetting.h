#pragma once

// "PageSize" in section "Options": the thumbnail size in steps of ten
// pixels, kept within 8 to 32.
inline constexpr int kDefaultPageSize = 10;
inline constexpr int kMinPageSize = 8;
inline constexpr int kMaxPageSize = 32;

// Within 8 to 32: 0, 7 or -5 give 8; 33 or more give 32.
int ClampPageSize(int pageSize);

// The stored value, clamped; the default 10 when it is missing or no
// integer.
int ReadPageSizeSetting();

// Stores thumbnailSize / 10, rounded towards zero (160 stores 16).
void WritePageSizeSetting(int thumbnailSize);
