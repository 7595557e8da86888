#pragma once

#include <QString>

#include <system_error>

// The application-data folders. No folder is created here.

inline constexpr char16_t kMakerFolderName[] = u"Quorbilex";
inline constexpr char16_t kProductFolderName[] = u"Folvane";

// The user's application-data folder. On failure `ec` holds the reason and
// the result is empty; on success `ec` is cleared. The folder may not exist.
QString GetAppDataFolder(std::error_code& ec);

// The application-data folder of all users, reported like GetAppDataFolder.
QString GetCommonAppDataFolder(std::error_code& ec);

// The user's application-data folder joined with "Quorbilex", when that
// folder exists and is a folder; otherwise empty. File-system failures other
// than "not found" throw std::filesystem::filesystem_error.
QString GetMakerAppDataFolder();

// GetMakerAppDataFolder joined with "Folvane"; the relative "Folvane" when
// the maker's folder is empty. Throws as GetMakerAppDataFolder does.
QString GetProductAppDataFolder();
