/*
 * Runs ParseCommandLine over table rows and checks three results: the switch map, the line
 * CommandsLogLine builds from it, and the file name. A switch's values are compared as a set, so
 * their stored order does not affect the check.
 */
#include "app/startup/CQavlinCommandLineInfo.h"

#include <gtest/gtest.h>

namespace {

using Switches = std::map<QString, std::set<QString>>;

struct CommandLineCase
{
    const char* name;
    QStringList arguments;
    Switches switches;
    const char* logLine;
    const char* fileName;
};

// The rows show the parsing rules. A switch starts with - or /, and its name ends at the first
// '='. A bare repeat empties earlier values, a later value is added again, and an equal value is
// kept once. Anything else is the file name. The log line lists each name followed by ';' in map
// order, and is just "Commands: " when there are none.
const CommandLineCase kCases[] = {
    {"Nothing", {}, {}, "Commands: ", ""},
    {"DashSwitch", {"-tester"}, {{"tester", {}}}, "Commands: tester;", ""},
    {"SlashSwitch", {"/tester"}, {{"tester", {}}}, "Commands: tester;", ""},
    {"SwitchWithValue", {"/tester=1"}, {{"tester", {"1"}}}, "Commands: tester;", ""},
    {"NamesAreCaseSensitive",
     {"-Tester", "-tester"},
     {{"Tester", {}}, {"tester", {}}},
     "Commands: Tester;tester;",
     ""},
    {"TwoValues", {"/a=1", "/a=2"}, {{"a", {"1", "2"}}}, "Commands: a;", ""},
    {"SameValueOnce", {"/a=1", "-a=1"}, {{"a", {"1"}}}, "Commands: a;", ""},
    {"BareSwitchEmptiesValues", {"/a=1", "/a"}, {{"a", {}}}, "Commands: a;", ""},
    {"ValueAfterBareSwitch", {"/a", "/a=1"}, {{"a", {"1"}}}, "Commands: a;", ""},
    {"EmptyName", {"/=x"}, {{"", {"x"}}}, "Commands: ;", ""},
    {"NameEndsAtFirstEquals", {"-k=x=y"}, {{"k", {"x=y"}}}, "Commands: k;", ""},
    {"EmptyValue", {"-k="}, {{"k", {""}}}, "Commands: k;", ""},
    {"FileNameOnly", {"x.pdf"}, {}, "Commands: ", "x.pdf"},
    {"InMapOrder", {"-b", "-a", "-B"}, {{"B", {}}, {"a", {}}, {"b", {}}}, "Commands: B;a;b;", ""},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(CommandLineTest, SwitchesValuesAndLogLine)
{
    const CommandLineCase& c = GetParam();
    CQavlinCommandLineInfo info;
    ParseCommandLine(c.arguments, info);

    Switches got;
    // Each value list is turned into a std::set for comparison with the row.
    for (const auto& [name, values] : info.m_switches)
        got[name] = std::set<QString>(values.begin(), values.end());
    EXPECT_EQ(got, c.switches);
    EXPECT_EQ(CommandsLogLine(info), c.logLine);
    EXPECT_EQ(info.m_strFileName, c.fileName);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ordered by 16-bit code units, not by locale: "Z" (0x5A) before "a" (0x61),
// "é" (0xE9) after both.
TEST(CommandLineOrder, ByCodeUnits)
{
    CQavlinCommandLineInfo info;
    ParseCommandLine({QString::fromUtf8("-\u00e9"), "-a", "-Z"}, info);
    EXPECT_EQ(CommandsLogLine(info), QString::fromUtf8("Commands: Z;a;\u00e9;"));
}

} // namespace
