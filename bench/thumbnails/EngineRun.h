#pragma once

#include "bench/thumbnails/Measure.h"

#include <string>
#include <vector>

// Every page through the viewer library alone, on this thread, as the
// engine's worker calls it (30 dpi, the bitmap handed out and freed).
RunResult RunViewerLayer(const std::vector<std::string>& files);

// The side of a thumbnail cell in pixels at the program's default size, into
// which the engine run paints every cached bitmap once.
constexpr int kThumbnailCell = 100;

// Every page through the engine: each file opened as a shared instance,
// every page asked for as a page box does (queued on the worker), and the
// run ends when the page callback has reported them all. The instances stay
// open until then, so the caches hold every page at the end. Needs a
// QApplication.
RunResult RunEngine(const std::vector<std::string>& files);
