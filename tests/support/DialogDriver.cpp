/*
 * Answers modal dialogs during tests. Each DialogDriver polls every 5 ms for the active modal
 * widget and compares it with the front of its queue of expectations. It then runs the matching
 * answer, or fails the test and closes the widget. A process-wide count of live drivers keeps the
 * separate 20 ms guard quiet while any driver exists; with none, the guard rejects every visible
 * modal dialog.
 */
#include "tests/support/DialogDriver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace testsupport {

namespace {
// Raised by each driver's constructor and lowered by its destructor; only active() reads it.
int g_activeDrivers = 0;

QString describe(QWidget* w)
{
    QString text =
        QString::fromLatin1(w->metaObject()->className()) + " \"" + w->windowTitle() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(w))
        text += " text \"" + box->text() + "\"";
    return text;
}

// A QDialog is rejected so that its exec() returns Rejected; any other widget is simply closed.
void closeWidget(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}
} // namespace

DialogDriver::DialogDriver()
{
    ++g_activeDrivers;
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogDriver::poll);
    m_timer.start();
}

DialogDriver::~DialogDriver()
{
    --g_activeDrivers;
}

bool DialogDriver::active()
{
    return g_activeDrivers > 0;
}

void DialogDriver::rejectUnexpected(QWidget* w, const char* why)
{
    ADD_FAILURE() << why << ": " << describe(w).toStdString();
    closeWidget(w);
}

void DialogDriver::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) {
        // A dialog object shown again later counts as a new dialog.
        if (!w)
            m_lastHandled = nullptr;
        return;
    }
    // The widget stays the active modal one until its answer closes it, so without this check
    // every later poll would use up another expectation on the same dialog.
    if (w == m_lastHandled)
        return;
    m_lastHandled = w;
    if (m_expected.empty()) {
        rejectUnexpected(w, "Unexpected dialog");
        return;
    }
    // Popped before the answer runs, so a nested poll caused by the answer already sees the
    // following expectation.
    Expectation next = std::move(m_expected.front());
    m_expected.pop_front();
    if (!next.matches(w)) {
        rejectUnexpected(w, "Dialog of an unexpected type");
        return;
    }
    ++m_answered;
    // Qt does not fire a timer again while its slot runs, so while this
    // answer runs (and perhaps opens the next dialog) a timer of its own
    // keeps polling.
    QTimer nested;
    nested.setInterval(5);
    connect(&nested, &QTimer::timeout, this, &DialogDriver::poll);
    nested.start();
    next.answer(w);
}

void InstallUnexpectedDialogGuard()
{
    // Parented to qApp, so it lives for the rest of the application and is never deleted here.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (DialogDriver::active())
            return;
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
            DialogDriver::rejectUnexpected(w, "Dialog shown while the test expected none");
    });
    timer->start();
}

} // namespace testsupport
