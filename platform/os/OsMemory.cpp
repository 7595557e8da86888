#include "platform/os/OsMemory.h"

#include <cstdio>
#include <cstdlib> // defines __GLIBC__ with the C library's headers
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

OsMemoryUse OsMemoryUseOfProcess()
{
    OsMemoryUse use;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return use;
    const struct
    {
        const char* name;
        long* kb;
    } fields[] = {{"VmRSS:", &use.residentKb},
                  {"VmHWM:", &use.peakResidentKb},
                  {"RssAnon:", &use.anonymousKb}};
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        for (const auto& field : fields) {
            const std::size_t length = std::strlen(field.name);
            if (std::strncmp(line, field.name, length) == 0)
                *field.kb = std::strtol(line + length, nullptr, 10);
        }
    }
    std::fclose(status);
    return use;
}

bool OsResetMemoryPeak()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

void OsReleaseFreedMemory()
{
#if defined(__GLIBC__)
    // 0: keep no slack at the top of the heap; glibc also gives back the
    // free pages inside every arena.
    malloc_trim(0);
#endif
}
