/*
 * Tests the window-message layer over Qt events. OsRegisterWindowMessage maps a name to a user
 * event type, OsPostMessage queues an OsMessageEvent for later delivery, and OsSendMessage
 * delivers at once and returns the handler's result. Recorder stands in for a window, logging each
 * message and answering with a computed value.
 */
#include "platform/os/OsWindowMessage.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Received
{
    int message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Records the registered messages it gets; answers a sent one with wParam + lParam.
class Recorder : public QObject
{
public:
    std::vector<Received> received;

protected:
    bool event(QEvent* e) override
    {
        // Qt's own events, below QEvent::User, take the normal path; only registered message types
        // are recorded.
        if (e->type() < QEvent::User)
            return QObject::event(e);
        auto* msg = static_cast<OsMessageEvent*>(e);
        received.push_back({msg->message(), msg->wParam(), msg->lParam()});
        // The result is wParam plus lParam, so sending 40 and 2 yields 42.
        msg->setResult(static_cast<intptr_t>(msg->wParam()) + msg->lParam());
        return true;
    }
};

TEST(OsWindowMessage, SameNameGivesSameTypeAndNamesDiffer)
{
    const int a = OsRegisterWindowMessage("Test::Alpha");
    const int b = OsRegisterWindowMessage("Test::Beta");
    EXPECT_EQ(a, OsRegisterWindowMessage("Test::Alpha"));
    EXPECT_NE(a, b);
    EXPECT_GE(a, QEvent::User);
    EXPECT_LE(a, QEvent::MaxUser);
}

TEST(OsWindowMessage, PostedMessageArrivesLaterWithItsParameters)
{
    const int msg = OsRegisterWindowMessage("Test::Posted");
    Recorder target;
    ASSERT_TRUE(OsPostMessage(&target, msg, 7, -3));
    // Delivery waits for the event loop; sendPostedEvents stands in for it here.
    EXPECT_TRUE(target.received.empty()) << "a post must not be delivered at once";
    QCoreApplication::sendPostedEvents(&target);
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].message, msg);
    EXPECT_EQ(target.received[0].wParam, 7u);
    EXPECT_EQ(target.received[0].lParam, -3);
}

TEST(OsWindowMessage, PostsFromAnotherThreadArriveInOrderOnTheTargetsThread)
{
    const int msg = OsRegisterWindowMessage("Test::FromWorker");
    Recorder target;
    std::thread worker([&] {
        for (intptr_t page = 1; page <= 3; ++page)
            OsPostMessage(&target, msg, 42, page);
    });
    // join ensures all three posts are queued before delivery, so the order checked is the queue's
    // order.
    worker.join();
    QCoreApplication::sendPostedEvents(&target);
    ASSERT_EQ(target.received.size(), 3u);
    for (intptr_t i = 0; i < 3; ++i)
        EXPECT_EQ(target.received[i].lParam, i + 1);
}

TEST(OsWindowMessage, SentMessageRunsAtOnceAndGivesTheResult)
{
    const int msg = OsRegisterWindowMessage("Test::Sent");
    Recorder target;
    EXPECT_EQ(OsSendMessage(&target, msg, 40, 2), 42);
    EXPECT_EQ(target.received.size(), 1u);
}

TEST(OsWindowMessage, NoTargetOrUnregisteredTypeIsRefused)
{
    const int msg = OsRegisterWindowMessage("Test::Refused");
    Recorder target;
    EXPECT_FALSE(OsPostMessage(nullptr, msg, 1, 1));
    EXPECT_EQ(OsSendMessage(nullptr, msg, 1, 1), 0);
    // QEvent::Timer lies below the user range and is refused, as an unnamed user type is.
    EXPECT_FALSE(OsPostMessage(&target, QEvent::Timer, 1, 1));
    // A user type that was not registered under a name is someone else's.
    const int foreign = QEvent::registerEventType();
    EXPECT_FALSE(OsPostMessage(&target, foreign, 1, 1));
    EXPECT_EQ(OsSendMessage(&target, foreign, 1, 1), 0);
    QCoreApplication::sendPostedEvents(&target);
    // None of the refused posts may have been queued.
    EXPECT_TRUE(target.received.empty());
}

} // namespace
