#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <string>

// Conversions between UTF-16 text and 8-bit text. The "ACP" forms use the
// process locale's 8-bit character set; a character it cannot hold becomes
// its default character "?". There is no conversion from UTF-8 back.
//
// Counted forms convert every unit of the string; pointer forms take a valid
// NUL-terminated text and stop at its NUL.
//
// Example: for the counted three units a, NUL, b, WideToAcp gives the three
// bytes a, NUL, b and WideToUtf8 gives the single byte a.

std::string WideToAcp(const QString& text);
std::string WideToAcp(const char16_t* text);
std::string WideToAcp(const QChar* text);

QString AcpToWide(QByteArrayView bytes);

// UTF-8 of the text up to its first NUL, for both forms.
std::string WideToUtf8(const QString& text);
std::string WideToUtf8(const char16_t* text);
std::string WideToUtf8(const QChar* text);
