#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The process locale's 8-bit character set, which stands in for the ANSI code
// page. Qt takes it to be UTF-8 on every Unix system.
class OsCodePage
{
public:
    // Every UTF-16 unit is converted, NULs included. An unpaired surrogate,
    // the only thing the set cannot hold, becomes the default character "?".
    static QByteArray ToLocal8Bit(QStringView text);
    // Bytes that do not form a character become U+FFFD.
    static QString FromLocal8Bit(QByteArrayView bytes);

    // Number of bytes at the end of `bytes` that open a multi-byte character
    // whose remaining bytes are still missing (0 to 3). A reader that
    // converts a stream piece by piece holds them back for the next piece.
    static qsizetype IncompleteTailLength(QByteArrayView bytes);

    static constexpr char kDefaultChar = '?';
};
