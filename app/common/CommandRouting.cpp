/*
 * Gives every command one event type registered with Qt and posts command events to a target's
 * event queue.
 */
#include "app/common/CommandRouting.h"

#include <QCoreApplication>

CommandEvent::CommandEvent(unsigned id) : QEvent(EventType()), m_id(id) {}

QEvent::Type CommandEvent::EventType()
{
    // Registered on the first call only, and shared by every CommandEvent.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostCommand(QObject* target, unsigned id)
{
    if (!target)
        return false;
    QCoreApplication::postEvent(target, new CommandEvent(id));
    return true;
}
