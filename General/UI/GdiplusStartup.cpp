/*
 * Only a started flag is kept in the token; no drawing library is actually started.
 */
#include "General/UI/GdiplusStartup.h"

unsigned long g_gdiplusToken = 0;

void StartupGdiplus()
{
    if (g_gdiplusToken == 0)
        g_gdiplusToken = 1;
}

void ShutdownGdiplus()
{
    g_gdiplusToken = 0;
}
