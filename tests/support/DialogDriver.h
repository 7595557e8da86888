#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace testsupport {

// Answers the modal dialogs that the code under test opens, in order.
//
//     DialogDriver driver;
//     driver.expect<QMessageBox>([](QMessageBox* box) { box->accept(); });
//     codeThatShowsAMessageBox();
//     EXPECT_TRUE(driver.allAnswered());
//
// A modal dialog that nobody expects, or one of another type than the next
// expectation, fails the running test and is rejected, so the test goes on
// instead of hanging. An answer may itself open the next expected dialog.
// While no driver exists the test main's guard does the
// same for every modal dialog.
class DialogDriver : public QObject
{
public:
    DialogDriver();
    ~DialogDriver() override;

    template <class T> void expect(std::function<void(T*)> answer)
    {
        m_expected.push_back({[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                              [answer](QWidget* w) { answer(qobject_cast<T*>(w)); }});
    }

    bool allAnswered() const { return m_expected.empty(); }
    int answeredCount() const { return m_answered; }

    // Fails the test and closes `w`; shared with the test main's guard.
    static void rejectUnexpected(QWidget* w, const char* why);
    static bool active();

private:
    void poll();

    struct Expectation
    {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> answer;
    };
    std::deque<Expectation> m_expected;
    QPointer<QWidget> m_lastHandled;
    QTimer m_timer;
    int m_answered = 0;
};

// Installed once by the test main: rejects and fails any modal dialog that
// appears while no DialogDriver exists.
void InstallUnexpectedDialogGuard();

} // namespace testsupport
