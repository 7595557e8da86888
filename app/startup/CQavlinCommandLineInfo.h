#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <set>

// Less-than on UTF-16 code units, so names and values are case-sensitive
// and ordered as plain 16-bit numbers.
struct Utf16Less
{
    bool operator()(const QString& a, const QString& b) const
    {
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    }
};

// The program's command line. Every switch, whatever its name, becomes an
// entry of m_switches; other arguments are recorded as file names and not
// acted on.
//   -a=1 /a=2  -> a: {1, 2}
//   /a=1 /a    -> a: {}        (a switch without "=" empties its values)
//   /a /a=1    -> a: {1}
//   /=x        -> "": {x}
//   -k=x=y     -> k: {x=y}     (the name ends at the first "=")
class CQavlinCommandLineInfo
{
public:
    virtual ~CQavlinCommandLineInfo();

    // One argument after the program path. A switch comes without its
    // leading "-" or "/".
    virtual void ParseParam(const QString& parameter, bool isSwitch, bool isLast);

    std::map<QString, std::set<QString, Utf16Less>, Utf16Less> m_switches;
    // The standard record of a plain argument: the first one is the file.
    QString m_strFileName;
    QStringList m_otherParameters;
};

// "Commands: " and every switch name in the map's order, each followed by
// ";": "Commands: a;tester;" ("Commands: " alone without switches).
QString CommandsLogLine(const CQavlinCommandLineInfo& info);

// Passes each of `arguments` (the program path excluded) to ParseParam in
// order; an argument that begins with "-" or "/" is a switch and goes
// without that character.
void ParseCommandLine(const QStringList& arguments, CQavlinCommandLineInfo& info);
