#pragma once

// The drawing layer's process-wide start and stop. Qt's painting needs no
// start-up; the pair keeps the contract the rest of the program is written
// against: StartupGdiplus once before the first window, ShutdownGdiplus once
// at exit after every window and picture is gone. A second start, or a stop
// without a start, does nothing.

// Nonzero while started.
extern unsigned long g_gdiplusToken;

void StartupGdiplus();
void ShutdownGdiplus();
