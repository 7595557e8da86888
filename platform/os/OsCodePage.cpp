#include "platform/os/OsCodePage.h"

QByteArray OsCodePage::ToLocal8Bit(QStringView text)
{
    // Qt would write U+FFFD for an unpaired surrogate, which is not the set's
    // default character; copy the text only when one is there.
    QString fixed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            if (fixed.isNull())
                fixed = text.toString();
            fixed[i] = QLatin1Char(kDefaultChar);
        }
    }
    return fixed.isNull() ? text.toLocal8Bit() : fixed.toLocal8Bit();
}

QString OsCodePage::FromLocal8Bit(QByteArrayView bytes)
{
    return QString::fromLocal8Bit(bytes);
}

qsizetype OsCodePage::IncompleteTailLength(QByteArrayView bytes)
{
    // Walk back over at most three continuation bytes to the lead byte.
    const qsizetype size = bytes.size();
    qsizetype continuations = 0;
    while (continuations < 3 && continuations < size &&
           (static_cast<unsigned char>(bytes[size - 1 - continuations]) & 0xC0) == 0x80)
        ++continuations;
    if (continuations == size)
        return 0;

    const auto lead = static_cast<unsigned char>(bytes[size - 1 - continuations]);
    qsizetype needed = 0;
    if ((lead & 0xE0) == 0xC0)
        needed = 2;
    else if ((lead & 0xF0) == 0xE0)
        needed = 3;
    else if ((lead & 0xF8) == 0xF0)
        needed = 4;
    else
        return 0; // ASCII or a byte that starts nothing: nothing to wait for

    const qsizetype have = continuations + 1;
    return have < needed ? have : 0;
}
