#include "platform/os/OsWindowMessage.h"

#include <QCoreApplication>
#include <QObject>

#include <map>
#include <mutex>
#include <string>

namespace {

// Function-local statics: registration runs while globals are built, in any
// translation unit, so the table must exist before its first use.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, int>& registry()
{
    static std::map<std::string, int> names;
    return names;
}

// Only types handed out by OsRegisterWindowMessage: another user type may
// belong to an event class of its own, which a receiver would misread.
bool isRegisteredType(int message)
{
    if (message < QEvent::User || message > QEvent::MaxUser)
        return false;
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const auto& entry : registry()) {
        if (entry.second == message)
            return true;
    }
    return false;
}

} // namespace

int OsRegisterWindowMessage(const char* name)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& names = registry();
    auto it = names.find(name);
    if (it != names.end())
        return it->second;
    const int type = QEvent::registerEventType();
    names.emplace(name, type);
    return type;
}

OsMessageEvent::OsMessageEvent(int message, uintptr_t wParam, intptr_t lParam)
    : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam), m_lParam(lParam)
{}

bool OsPostMessage(QObject* target, int message, uintptr_t wParam, intptr_t lParam)
{
    if (!target || !isRegisteredType(message))
        return false;
    QCoreApplication::postEvent(target, new OsMessageEvent(message, wParam, lParam));
    return true;
}

intptr_t OsSendMessage(QObject* target, int message, uintptr_t wParam, intptr_t lParam)
{
    if (!target || !isRegisteredType(message))
        return 0;
    OsMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.result();
}
