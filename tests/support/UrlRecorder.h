#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <initializer_list>

namespace testsupport {

// Stands in for the desktop's handlers of the given URL schemes for its
// lifetime: what would have been opened is recorded instead.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(std::initializer_list<const char*> schemes);
    ~UrlRecorder() override;

    QStringList opened;

public slots:
    void open(const QUrl& url);

private:
    QStringList m_schemes;
};

} // namespace testsupport
