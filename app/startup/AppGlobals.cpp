// The application's global objects, in the order in which they are built
// while the program loads; they are destroyed in the reverse order. Keeping
// them in one translation unit is what fixes that order.
#include "app/areas/DisplayBoxGlobals.h"
#include "app/common/RegisteredMessages.h"
#include "app/startup/CFolvaneApp.h"

#include "General/PDF/PDFInstanceManager.h"
#include "platform/os/OsWindowMessage.h"

// The display boxes' images and placeholder text, both empty until start-up
// fills them.
std::array<QImage, BOX_IMAGE_COUNT> g_boxImages;
QString g_placeholderText;

// Then the engine's manager (its worker starts at once and idles), so that
// it outlives the application object and the documents that hold instances.
PDFInstanceManager& g_pdfInstanceManager = GetPDFInstanceManager();

const int g_msgRyLinkNotify = OsRegisterWindowMessage("CSmartRichEdit::RyLinkNotify");
const int g_msgRemoveDoc = OsRegisterWindowMessage("Folvane::RemoveDoc");

CFolvaneApp theApp;

const int g_msgPageRetrieved = OsRegisterWindowMessage("Folvane::PageRetrieved");
const int g_msgRemovePage = OsRegisterWindowMessage("Folvane::RemovePage");
