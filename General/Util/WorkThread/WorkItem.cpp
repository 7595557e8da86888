/*
 * Holds the single definition of g_alwaysStop, initialised to true.
 */
#include "General/Util/WorkThread/WorkItem.h"

std::atomic<bool> g_alwaysStop{true};
