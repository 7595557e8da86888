/*
 * Resolves application-data folders through the platform layer and builds the maker and product
 * folders beneath the user's, checking only the maker's on disk.
 */
#include "General/Util/AppFolders.h"

#include "General/Util/PathUtil.h"
#include "platform/os/OsFolders.h"

#include <filesystem>

QString GetAppDataFolder(std::error_code& ec)
{
    return OsFolders::UserAppData(ec);
}

QString GetCommonAppDataFolder(std::error_code& ec)
{
    return OsFolders::CommonAppData(ec);
}

QString GetMakerAppDataFolder()
{
    std::error_code ec;
    const QString appData = GetAppDataFolder(ec);
    // A failed lookup ends here, and its error code is dropped.
    if (appData.isEmpty())
        return {};
    // The throwing forms: "not found" is a plain false, anything else raises
    // with the folder's path.
    const std::filesystem::path fsPath = ToFsPath(appData);
    if (!std::filesystem::exists(fsPath) || !std::filesystem::is_directory(fsPath))
        return {};
    return CombinePath(appData, QString::fromUtf16(kMakerFolderName));
}

QString GetProductAppDataFolder()
{
    // An empty maker folder is passed on to CombinePath as it is.
    return CombinePath(GetMakerAppDataFolder(), QString::fromUtf16(kProductFolderName));
}
