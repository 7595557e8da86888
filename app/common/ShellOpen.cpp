#include "app/common/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
ShellOpenHook& Hook()
{
    static ShellOpenHook hook;
    return hook;
}
} // namespace

bool ShellOpen(const QString& pathOrUrl)
{
    if (Hook())
        return Hook()(pathOrUrl);
    // Web and mail addresses are passed on; anything else is a local path,
    // whose '#' or '%' must not be read as parts of a URL.
    const bool isAddress =
        pathOrUrl.contains(QLatin1String("://")) || pathOrUrl.startsWith(QLatin1String("mailto:"));
    const QUrl url = isAddress ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHook(ShellOpenHook hook)
{
    Hook() = std::move(hook);
}
