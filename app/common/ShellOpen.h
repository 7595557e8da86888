#pragma once

#include <QString>

#include <functional>

// Opens a file, a folder or a web address with the desktop's default
// application. The answer is whether the desktop took the request.
bool ShellOpen(const QString& pathOrUrl);

// Tests put a hook in front of the desktop: while one is set, every request
// goes to it instead and its answer is returned. An empty hook restores the
// desktop.
using ShellOpenHook = std::function<bool(const QString& pathOrUrl)>;
void SetShellOpenHook(ShellOpenHook hook);
