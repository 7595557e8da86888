#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

// Registered window messages as Qt events.
//
// A message name is turned into a Qt event type once; asking again with the
// same name gives the same type, so two parts of the program that register
// one name agree on its number. The type is a process-wide value written once
// and only read afterwards.
//
//     static const int kPing = OsRegisterWindowMessage("Folvane::Ping");
//     OsPostMessage(window, kPing, 1, 2); // any thread
//     // window->event() sees an OsMessageEvent with wParam 1, lParam 2
int OsRegisterWindowMessage(const char* name);

// The one event class that carries a registered message. `result` is what the
// receiver answers to a sent message (0 unless the receiver sets it).
class OsMessageEvent : public QEvent
{
public:
    OsMessageEvent(int message, uintptr_t wParam, intptr_t lParam);

    int message() const { return static_cast<int>(type()); }
    uintptr_t wParam() const { return m_wParam; }
    intptr_t lParam() const { return m_lParam; }
    intptr_t result() const { return m_result; }
    void setResult(intptr_t result) { m_result = result; }

private:
    uintptr_t m_wParam;
    intptr_t m_lParam;
    intptr_t m_result = 0;
};

// Queues the message for `target`'s thread; safe from any thread. False when
// there is no target or the message was never registered.
bool OsPostMessage(QObject* target, int message, uintptr_t wParam, intptr_t lParam);

// Delivers the message to `target` at once, on the calling thread (which must
// be the target's), and returns the receiver's result; 0 without a target.
intptr_t OsSendMessage(QObject* target, int message, uintptr_t wParam, intptr_t lParam);
