#pragma once

#include <QEvent>

class QObject;

// Commands by numeric id (ID_ADD_FILE ...), as buttons, menus and shortcut
// keys raise them. The main frame routes each one: its client window first,
// then the frame itself, then the application object.

// The state a command-update handler gives a menu item before it shows.
// `handled` tells whether any target knows the command at all; an item that
// nobody handles shows disabled.
struct CCmdUI
{
    unsigned id = 0;
    bool handled = false;
    bool enabled = true;
    bool checked = false;

    void Enable(bool enable)
    {
        handled = true;
        enabled = enable;
    }
    void SetCheck(bool check)
    {
        handled = true;
        checked = check;
    }
};

// A window or object on the road of a command. With `ui` null the
// command runs; with `ui` set only its state is asked. The answer is whether
// this target handled it (the routing then stops).
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;
    virtual bool OnCmdMsg(unsigned id, CCmdUI* ui) = 0;
};

// A command posted to a window, run after the event that raised it (a click,
// a menu choice) has been handled, like a menu command.
class CommandEvent : public QEvent
{
public:
    explicit CommandEvent(unsigned id);
    static QEvent::Type EventType();
    unsigned id() const { return m_id; }

private:
    unsigned m_id;
};

// Queues command `id` for `target` (the main frame); false without a target.
bool PostCommand(QObject* target, unsigned id);
