#pragma once

#include <string>

// The processor's identification, read once while the program loads.
struct CpuIdentification
{
    CpuIdentification();

    // The brand text, e.g. "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz";
    // empty when the processor reports none.
    std::string brand;
};

extern const CpuIdentification g_cpuIdentification;
