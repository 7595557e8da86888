#pragma once

#include <QString>

#include <filesystem>

// Path helpers over Windows path grammar, which also covers POSIX paths.
//
// A path may start with a root name: a drive such as "D:", or two separators
// and a name ("\\server", or "\\?" of the long-path prefix "\\?\"). A
// separator right after the root name is the root directory. "/" and "\" are
// both separators everywhere; a POSIX path has no root name and "/" as its
// root directory.
//
// SplitPath and the existence tests read their path up to its first NUL, as
// NUL-terminated text would be; CombinePath takes both texts whole.

// Splits at the later of the last "/" and the last "\". False, with both
// outputs unchanged, when there is no separator, when it is the last
// character, or when fewer than two characters stand before it.
// Example: "D:\dir\x.pdf" gives "D:\dir" and "x.pdf"; "\x.pdf", "a\x.pdf"
// and "D:\dir\" are not split.
bool SplitPath(const QString& path, QString& folder, QString& name);

// Joins `name` to `folder` (the path-join rule):
// 1. an absolute name ("D:\..." or "\\server...") is the result;
// 2. so is a name whose root name differs from the folder's;
// 3. a name with a root directory replaces everything after the folder's
//    root name;
// 4. otherwise "/" goes between the two, unless the folder is empty, ends in
//    a separator, or is a drive alone ("D:").
// Examples: ("D:\dir", "x") gives "D:\dir/x"; ("D:\dir\", "x") gives
// "D:\dir\x"; ("D:", "x") gives "D:x"; ("D:\dir", "\y") gives "D:\y";
// ("/home/u", "x.pdf") gives "/home/u/x.pdf".
QString CombinePath(const QString& folder, const QString& name);

// True when the path names an existing regular file (links followed), or an
// existing entry that is not a folder. Failures of the file system other
// than "not found" throw std::filesystem::filesystem_error.
bool IsExistingFile(const QString& path);

// True when the path names an existing folder (links followed). Never throws.
bool IsExistingFolder(const QString& path);

// The file-system path of the native path text.
std::filesystem::path ToFsPath(const QString& path);
