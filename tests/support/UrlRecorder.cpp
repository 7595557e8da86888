/*
 * Registers this object as the desktop URL handler for each given scheme until destruction,
 * appending each URL it receives to opened.
 */
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>

namespace testsupport {

UrlRecorder::UrlRecorder(std::initializer_list<const char*> schemes)
{
    for (const char* scheme : schemes) {
        m_schemes << QString::fromLatin1(scheme);
        // QDesktopServices calls the slot named "open" with the QUrl.
        QDesktopServices::setUrlHandler(m_schemes.back(), this, "open");
    }
}

UrlRecorder::~UrlRecorder()
{
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlRecorder::open(const QUrl& url)
{
    opened << url.toString();
}

} // namespace testsupport
