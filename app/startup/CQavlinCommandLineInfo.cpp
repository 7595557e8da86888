/*
 * Turns the program's arguments into a file name, further plain arguments and a map from switch
 * names to sets of values. ParseCommandLine strips each switch's leading "-" or "/" and hands
 * every argument to ParseParam in order, and CommandsLogLine lists the map's keys.
 */
#include "app/startup/CQavlinCommandLineInfo.h"

CQavlinCommandLineInfo::~CQavlinCommandLineInfo() = default;

void CQavlinCommandLineInfo::ParseParam(const QString& parameter, bool isSwitch, bool isLast)
{
    (void)isLast;
    if (!isSwitch) {
        if (m_strFileName.isEmpty())
            m_strFileName = parameter;
        else
            m_otherParameters << parameter;
        return;
    }
    const qsizetype equals = parameter.indexOf('=');
    if (equals < 0) {
        // operator[] creates the entry if it is absent. clear() then drops any values an earlier
        // "=" form of the same switch added.
        m_switches[parameter].clear();
        return;
    }
    // The value goes into a set, so "-a=1 -a=1" leaves a single value "1".
    m_switches[parameter.left(equals)].insert(parameter.mid(equals + 1));
}

void ParseCommandLine(const QStringList& arguments, CQavlinCommandLineInfo& info)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool isSwitch = argument.startsWith('-') || argument.startsWith('/');
        info.ParseParam(isSwitch ? argument.mid(1) : argument, isSwitch, i + 1 == arguments.size());
    }
}

QString CommandsLogLine(const CQavlinCommandLineInfo& info)
{
    QString line = "Commands: ";
    for (const auto& entry : info.m_switches)
        line += entry.first + ";";
    return line;
}
