/*
 * Converts UTF-16 text to the locale's 8-bit set or to UTF-8, and the 8-bit set back, through
 * OsCodePage and QString::toUtf8. The ACP forms convert the whole view, NULs included.
 */
#include "General/Util/TextConversions.h"

#include "platform/os/OsCodePage.h"

#include <QStringView>

namespace {

std::string AcpOf(QStringView text)
{
    // Empty input returns an empty string without calling the code page.
    if (text.isEmpty())
        return {};
    const QByteArray bytes = OsCodePage::ToLocal8Bit(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string Utf8UpToNul(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.left(nul);
    if (text.isEmpty())
        return {};
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

std::string WideToAcp(const QString& text)
{
    return AcpOf(text);
}

std::string WideToAcp(const char16_t* text)
{
    // A QStringView built from a pointer measures up to the terminating NUL.
    return AcpOf(QStringView(text));
}

std::string WideToAcp(const QChar* text)
{
    return AcpOf(QStringView(text));
}

QString AcpToWide(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    return OsCodePage::FromLocal8Bit(bytes);
}

std::string WideToUtf8(const QString& text)
{
    return Utf8UpToNul(text);
}

std::string WideToUtf8(const char16_t* text)
{
    return Utf8UpToNul(QStringView(text));
}

std::string WideToUtf8(const QChar* text)
{
    return Utf8UpToNul(QStringView(text));
}
