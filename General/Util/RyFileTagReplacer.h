#pragma once

#include <QString>
#include <QStringView>

// Reads a whole text file in the locale's 8-bit character set into wide text,
// then replaces placeholder tags in it by values.
class RyFileTagReplacer
{
public:
    RyFileTagReplacer() = default;
    virtual ~RyFileTagReplacer() = default;

    // Reads the file in blocks of 4096 bytes. In text mode CR LF is read as
    // LF and a Ctrl-Z byte ends the text; otherwise the bytes are taken as
    // they are. A NUL byte drops the rest of its block. True when the whole
    // file was read. A file that cannot be opened (or a folder) gives false
    // and leaves m_content alone; a read error gives false with the text read
    // before it in m_content.
    bool Load(const QString& path, bool textMode);

    // Replaces every occurrence of `tag` (exact, case-sensitive) by `value`,
    // from left to right; inserted text is not searched again, so a value
    // that contains the tag is inserted once per occurrence. A null value
    // removes the tag. An empty tag changes nothing.
    // Example: the tag "aa" and the value "b" turn "aaa" into "ba".
    void ReplaceTag(QStringView tag, QStringView value);

    // The loaded text, changed by each replacement.
    QString m_content;

private:
    QString m_readBuffer;
};
