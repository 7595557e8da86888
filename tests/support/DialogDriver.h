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
// instead of hanging. While no driver exists the test main's guard does the
// same for every modal dialog.
class DialogDriver : public QObject
{
public:
    DialogDriver();
    ~DialogDriver() override;

    template <class T> void expect(std::function<void(T*)> answer)
    {
        m_expected.push_back([answer](QWidget* w) {
            T* typed = qobject_cast<T*>(w);
            if (!typed)
                return false;
            answer(typed);
            return true;
        });
    }

    bool allAnswered() const { return m_expected.empty(); }
    int answeredCount() const { return m_answered; }

    // Fails the test and closes `w`; shared with the test main's guard.
    static void rejectUnexpected(QWidget* w, const char* why);
    static bool active();

private:
    void poll();

    std::deque<std::function<bool(QWidget*)>> m_expected;
    QPointer<QWidget> m_lastHandled;
    QTimer m_timer;
    int m_answered = 0;
};

// Installed once by the test main: rejects and fails any modal dialog that
// appears while no DialogDriver exists.
void InstallUnexpectedDialogGuard();

} // namespace testsupport
