#pragma once

#include <QString>

#include <system_error>

// The special folders of the system. A lookup that can fail reports through
// `ec`: cleared on success; on failure it holds the reason and the result is
// empty. No folder is created here.
class OsFolders
{
public:
    // The user's application data: $XDG_DATA_HOME, else $HOME/.local/share.
    // Fails when neither variable holds an absolute path. The folder need not
    // exist.
    static QString UserAppData(std::error_code& ec);

    // The application data of all users: the first entry of $XDG_DATA_DIRS,
    // else /usr/local/share. Does not fail.
    static QString CommonAppData(std::error_code& ec);

    // $WINDIR when it names an existing folder; otherwise the lookup fails
    // with "no such file or directory".
    static QString WindowsFolder(std::error_code& ec);

    // $TMPDIR, else /tmp.
    static QString TempFolder();

    // Full path of the running program file; empty when it cannot be read.
    static QString ProgramFile();

    // Folder of the program file with a trailing "/"; empty when the program
    // file is unknown.
    static QString InstallationFolder();
};
