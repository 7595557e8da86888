#pragma once

#include "bench/thumbnails/Measure.h"

#include <cstddef>
#include <string>
#include <vector>

// Every page of the files rendered with MuPDF alone, the way a program that
// only wants thumbnails would: one context, no locks, one thread, each page
// to an RGB pixmap at 30 dpi that is dropped at once. storeBytes bounds
// MuPDF's resource store (0: its default).
RunResult RunBareMupdf(const std::vector<std::string>& files, std::size_t storeBytes);
