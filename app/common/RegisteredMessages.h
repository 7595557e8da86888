#pragma once

// Identifiers of the registered window messages, registered once while the
// program loads (in app/AppGlobals.cpp, in the order of the global objects)
// and only read afterwards. Carried by OsMessageEvent (platform/os).
//
// "Folvane::RemoveDoc":      wParam CDoc*, lParam 0; posted by a document box
//                            to its view, which removes the document.
// "Folvane::RemovePage":     wParam CDoc*, lParam the 1-based page; posted by
//                            an output page box to the output view.
// "Folvane::PageRetrieved":  wParam the PDFInstance address (compared only,
//                            never dereferenced), lParam the 1-based page;
//                            posted by the page worker to the main frame.
// "CSmartRichEdit::RyLinkNotify": sent by the link-aware rich edit to its
//                            parent; the same number for every registrant.
extern const int g_msgRyLinkNotify;
extern const int g_msgRemoveDoc;
extern const int g_msgPageRetrieved;
extern const int g_msgRemovePage;
