/*
 * Checks the application log by writing to it and reading the file back line by line. StartLog
 * sets the main thread's name, and AddLogFile attaches a file that is appended to. A WorkThread
 * subclass runs an item that throws, so the worker's error goes to the same file under its own
 * thread tag. The fixture restores spdlog's default logger after each test, because the log setup
 * under test may replace it.
 */
#include "app/startup/AppLog.h"

#include "General/Util/WorkThread/RyLock.h"
#include "General/Util/WorkThread/WorkItem.h"
#include "General/Util/WorkThread/WorkThread.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace {

// Throws on every run, so the worker thread has an error to report.
class ThrowingItem : public WorkItem
{
public:
    void Execute() override { throw std::runtime_error("item failed on purpose"); }
};

// Queues work the way the page engine's manager does.
class QueueThread : public WorkThread
{
public:
    QueueThread() : WorkThread(false) {}
    ~QueueThread() override
    {
        // A thread that was never started is not stopped.
        if (m_started)
            Stop(2, 500);
    }
    void Add(std::shared_ptr<WorkItem> item)
    {
        // Pushes while holding the thread object's own lock, which guards the queue the worker
        // reads from.
        RyLock hold(*this);
        m_queue.push_back(std::move(item));
    }
};

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file gives an empty list, which the size assertion then reports. Empty lines,
    // including the one after the final newline, are dropped.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// After a millisecond timestamp this captures the bracketed thread name, the level word and the
// message. For example, "... [main thread] info: text" yields "main thread", "info" and "text".
const QRegularExpression
    kLine(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[([^\]]+)\] (\w+): (.*)$)");

class AppLogTest : public ::testing::Test
{
protected:
    void TearDown() override { spdlog::set_default_logger(m_previous); }

    // Taken when the fixture is built, before the test body changes the default logger.
    std::shared_ptr<spdlog::logger> m_previous = spdlog::default_logger();
    testsupport::TempDir m_dir;
};

TEST_F(AppLogTest, AppendsInformationAndWorkerErrorsWithThreadNames)
{
    // The file already holds one line, so lines[0] shows that the log appends rather than
    // truncates.
    const QString path = m_dir.write("qavlin.log", "an earlier start\n");
    StartLog("/usr/bin/folvane", "main thread");
    ASSERT_TRUE(AddLogFile(path));

    // This must not reach the file: only information level and above is kept, which is why
    // lines[1] is the info message.
    spdlog::debug("below the information level");
    spdlog::info("Starting Folvane version 1.0.0.0");
    {
        QueueThread worker;
        worker.Add(std::make_shared<ThrowingItem>());
        ASSERT_TRUE(worker.Start());
        // The worker is stopped and destroyed inside this block, before the file is read.
        ASSERT_TRUE(worker.Stop(0, 10000));
    }

    // Written through at once: nothing waits in a buffer for a crash to lose.
    const QStringList lines = ReadLines(path);
    ASSERT_GE(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "an earlier start");

    const auto start = kLine.match(lines[1]);
    ASSERT_TRUE(start.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(start.captured(1), "main thread");
    EXPECT_EQ(start.captured(2), "info");
    EXPECT_EQ(start.captured(3), "Starting Folvane version 1.0.0.0");

    // Then only the worker's error lines, under its thread id.
    QString text;
    for (const QString& line : lines.mid(2)) {
        const auto error = kLine.match(line);
        ASSERT_TRUE(error.hasMatch()) << line.toStdString();
        EXPECT_TRUE(error.captured(1).startsWith("thread ")) << error.captured(1).toStdString();
        EXPECT_NE(error.captured(1), "thread 0");
        EXPECT_EQ(error.captured(2), "error");
        text += error.captured(3);
    }
    EXPECT_TRUE(text.contains("item failed on purpose")) << text.toStdString();
}

TEST_F(AppLogTest, AFileThatCannotBeOpenedKeepsTheLogGoing)
{
    StartLog("/usr/bin/folvane", "main thread");
    const auto before = spdlog::default_logger();
    // A folder stands where the file should be.
    EXPECT_FALSE(AddLogFile(m_dir.mkdir("qavlin.log")));
    // A failed add keeps the same default logger object, and logging through it still works.
    EXPECT_EQ(spdlog::default_logger(), before);
    spdlog::info("still logging");
}

} // namespace
