#include "app/documents/FolvaneInstance.h"

#include "app/startup/CFolvaneApp.h"
#include "app/merge/MergeJob.h"

#include "General/Util/PathUtil.h"

#include "res/ResourceIds.h"

#include "platform/pdfsdk/IPdfDocumentInfo.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include <exception>
#include <filesystem>
#include <memory>

namespace {

enum class CopyState
{
    Free,
    Restricted,
    PasswordRefused, // the SDK could not open the file with the password
    Unknown,         // the SDK is absent or failed otherwise
};

CopyState QueryCopyState(const QString& path, const QString& password)
{
    using namespace pdfsdk;
    if (Failed(EnterSdkApartment()))
        return CopyState::Unknown;
    CopyState state = CopyState::Unknown;
    try {
        std::shared_ptr<IPdfDocumentInfo> info;
        if (Succeeded(CreateSdkObject(CLSID_PdfDocumentInfo, info)) && info) {
            const HRESULT loaded = info->LoadFromFile(path, password);
            bool restricted = false;
            if (loaded == E_INVALID_PASSWORD)
                state = CopyState::PasswordRefused;
            else if (Succeeded(loaded) && Succeeded(info->IsCopyRestricted(restricted)))
                state = restricted ? CopyState::Restricted : CopyState::Free;
        }
    } catch (const std::exception&) {
        state = CopyState::Unknown;
    }
    LeaveSdkApartment();
    return state;
}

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

    // 4. Loaded again with it. The viewer may open a file that has no open
    //    password whatever password it is given, so the SDK, which merges
    //    with this password, must accept it and find copying permitted: a
    //    wrong password, or the open password again, grants nothing. An SDK
    //    that cannot tell refuses nothing, as for the first probe.
    const QString copyPassword = m_password;
    if (!LoadDocument(path, &copyPassword, IDS_ENTER_PASSWORD, theApp.GetMainWnd(), false))
        return false;
    const CopyState state = QueryCopyState(path, copyPassword);
    return state == CopyState::Free || state == CopyState::Unknown;
}

bool ProbeCopyProtection(const QString& path, const QString& password)
{
    return QueryCopyState(path, password) == CopyState::Restricted;
}
