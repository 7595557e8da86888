#include "app/startup/PageSizeSetting.h"

#include "platform/os/OsSettings.h"

#include <algorithm>

namespace {
constexpr char kPageSizeName[] = "Options/PageSize";
}

int ClampPageSize(int pageSize)
{
    return std::clamp(pageSize, kMinPageSize, kMaxPageSize);
}

int ReadPageSizeSetting()
{
    OsSettings settings(OsSettings::Scope::User);
    QString text;
    int value = kDefaultPageSize;
    // The store keeps an integer as its text.
    if (settings.Query(kPageSizeName, &text) == OsSettings::ValueType::String) {
        bool ok = false;
        const int stored = text.trimmed().toInt(&ok);
        if (ok)
            value = stored;
    }
    return ClampPageSize(value);
}

void WritePageSizeSetting(int thumbnailSize)
{
    OsSettings settings(OsSettings::Scope::User);
    // As its text, which is how the store's file keeps a number anyway.
    settings.WriteString(kPageSizeName, QString::number(thumbnailSize / 10));
    settings.Sync();
}
