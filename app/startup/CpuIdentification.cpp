#include "app/startup/CpuIdentification.h"

#include <cpuid.h>

#include <cstring>

CpuIdentification::CpuIdentification()
{
    unsigned registers[4] = {};
    // The highest extended function (ECX plays no part in these functions).
    if (!__get_cpuid(0x80000000u, &registers[0], &registers[1], &registers[2], &registers[3]) ||
        registers[0] < 0x80000004u)
        return;
    char text[49] = {};
    for (unsigned function = 0; function < 3; ++function) {
        if (!__get_cpuid(0x80000002u + function, &registers[0], &registers[1], &registers[2],
                         &registers[3]))
            return;
        std::memcpy(text + 16 * function, registers, sizeof registers);
    }
    brand = text; // cut at the first zero byte
}
