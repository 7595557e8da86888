#pragma once

#include <QString>

#include <initializer_list>

namespace testsupport {

// A text of exactly these UTF-16 units, NULs and unpaired surrogates
// included, which a string literal cannot always spell.
inline QString Units(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

} // namespace testsupport
