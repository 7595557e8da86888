#include "app/FolvaneInstance.h"

#include "app/CFolvaneApp.h"
#include "app/MergeJob.h"

#include "General/Util/PathUtil.h"

#include "platform/pdfsdk/IPdfDocumentInfo.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include <exception>
#include <filesystem>
#include <memory>

namespace {

enum
{
    IDS_ENTER_PASSWORD = 205,
    IDS_ENTER_COPY_PASSWORD = 212,
};

} // namespace

bool FolvaneInstance::OpenForMerge(const QString& path)
{
    if (!PDFInstance::Open(path, IDS_ENTER_PASSWORD))
        return false;

    // 1. The file must still be a regular file; a failing status query
    //    counts as a file that cannot be opened.
    try {
        if (!MakeMergeSource(path, m_password).valid)
            return false;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }

    // 2. Probed with the password that opened it: a file opened with its
    //    open (user) password may still forbid copying, and the merge can
    //    read it with that password, so it needs the copying permission
    //    just like a file without an open password.
    if (!ProbeCopyProtection(path, m_password))
        return true;

    // 3. One prompt for the copying-permission password, with the bare file
    //    name.
    QString folder;
    QString name;
    SplitPath(path, folder, name);
    if (!AskPassword(theApp.GetMainWnd(), IDS_ENTER_COPY_PASSWORD, name))
        return false;

    // 4. Loaded again with it; a password that opens the file without
    //    lifting the restriction grants nothing.
    const QString copyPassword = m_password;
    if (!LoadDocument(path, &copyPassword, IDS_ENTER_PASSWORD, theApp.GetMainWnd(), false))
        return false;
    return !ProbeCopyProtection(path, copyPassword);
}

bool ProbeCopyProtection(const QString& path, const QString& password)
{
    using namespace pdfsdk;
    if (Failed(EnterSdkApartment()))
        return false;
    bool restricted = false;
    try {
        std::shared_ptr<IPdfDocumentInfo> info;
        if (Succeeded(CreateSdkObject(CLSID_PdfDocumentInfo, info)) && info &&
            Succeeded(info->LoadFromFile(path, password))) {
            bool answer = false;
            if (Succeeded(info->IsCopyRestricted(answer)))
                restricted = answer;
        }
    } catch (const std::exception&) {
        // The SDK failing never refuses a file.
        restricted = false;
    }
    LeaveSdkApartment();
    return restricted;
}
