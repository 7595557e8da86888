#pragma once

#include "General/PDF/PDFInstance.h"

#include <QString>

// The application's shared PDF instance: opens a file for merging, and makes
// sure that whoever merges a copy-restricted file holds the password that
// permits copying it.
class FolvaneInstance : public PDFInstance
{
public:
    FolvaneInstance() = default;
    ~FolvaneInstance() override = default;

    // Opens `path` (asking once for the open password when it needs one),
    // then asks the PDF SDK whether copying is restricted for the password
    // it was opened with. When it is, the user is asked once for the
    // copying-permission password, and the file is opened again with it; a
    // password that opens the file but still does not permit copying is
    // refused. False when the file cannot be used.
    bool OpenForMerge(const QString& path);
};

// Whether copying `path`'s content needs a password other than `password`
// (the one it was opened with; empty for none), as the PDF SDK's
// document-information object tells. Any failure of the SDK answers false.
bool ProbeCopyProtection(const QString& path, const QString& password = QString());
