// The application's global objects, in the order in which they are built
// while the program loads; they are destroyed in the reverse order. Keeping
// them in one translation unit is what fixes that order.
#include "app/CFolvaneApp.h"
#include "app/RegisteredMessages.h"

#include "platform/os/OsWindowMessage.h"

const int g_msgRyLinkNotify = OsRegisterWindowMessage("CSmartRichEdit::RyLinkNotify");
const int g_msgRemoveDoc = OsRegisterWindowMessage("Folvane::RemoveDoc");

CFolvaneApp theApp;

const int g_msgPageRetrieved = OsRegisterWindowMessage("Folvane::PageRetrieved");
const int g_msgRemovePage = OsRegisterWindowMessage("Folvane::RemovePage");
