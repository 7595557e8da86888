#include "app/startup/AppLog.h"

#include <QFile>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

thread_local std::string t_threadName;

// "%N": the name of the thread that writes the line.
class ThreadNameFlag : public spdlog::custom_flag_formatter
{
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override
    {
        // Loggers here are synchronous: the line is formatted on the thread
        // that wrote it.
        if (t_threadName.empty()) {
            const std::string id = "thread " + std::to_string(msg.thread_id);
            dest.append(id.data(), id.data() + id.size());
        } else {
            dest.append(t_threadName.data(), t_threadName.data() + t_threadName.size());
        }
    }

    std::unique_ptr<custom_flag_formatter> clone() const override
    {
        return std::make_unique<ThreadNameFlag>();
    }
};

std::unique_ptr<spdlog::formatter> MakeLineFormatter()
{
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    formatter->add_flag<ThreadNameFlag>('N').set_pattern("%Y-%m-%d %H:%M:%S.%e [%N] %l: %v");
    return formatter;
}

} // namespace

LogLibraryGlobals::LogLibraryGlobals()
{
    // The registry is built on first use; using it here fixes its place
    // among the global objects.
    spdlog::default_logger();
}

void StartLog(const QString& argv0, const char* mainThreadName)
{
    // The log library gets the program path alone: no option of its own
    // (such as a verbosity flag) can come from the command line.
    (void)argv0;
    SetLogThreadName(mainThreadName);
    spdlog::set_formatter(MakeLineFormatter());
    spdlog::set_level(spdlog::level::info);
    // Its own signal handling is the crash reporter's: the log only makes
    // sure that no line is lost when the process ends abruptly.
    spdlog::flush_on(spdlog::level::info);
}

void SetLogThreadName(const char* name)
{
    t_threadName = name ? name : "";
}

bool AddLogFile(const QString& path)
{
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
    try {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
            QFile::encodeName(path).toStdString(), false);
    } catch (const spdlog::spdlog_ex& e) {
        std::fprintf(stderr, "The log file cannot be opened: %s\n", e.what());
        return false;
    }
    sink->set_level(spdlog::level::info);
    auto logger = std::make_shared<spdlog::logger>("folvane", sink);
    logger->set_formatter(MakeLineFormatter());
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
    return true;
}
