// The application object's command map.
#include "app/startup/CFolvaneApp.h"

#include "app/common/CommandRouting.h"

namespace {

struct CommandEntry
{
    unsigned id;
    void (CFolvaneApp::*handler)();
};

// Each command id the application handles, with its handler; OnCmdMsg scans the entries in order,
// so only the first entry of a repeated id counts.
constexpr CommandEntry kCommands[] = {
    {ID_ADD_FILE, &CFolvaneApp::OnAddFile},
    {ID_ADD_FOLDER, &CFolvaneApp::OnAddFolder},
    {ID_FILE_SAVE, &CFolvaneApp::OnSaveMerged},
    {ID_EDIT_CLEAR, &CFolvaneApp::OnClearAll},
};

} // namespace

bool CFolvaneApp::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    for (const CommandEntry& entry : kCommands) {
        if (entry.id != id)
            continue;
        // A non-null ui is a status query: the command is enabled and nothing runs. Only a null ui
        // invokes the handler.
        if (ui)
            ui->Enable(true);
        else
            (this->*entry.handler)();
        return true;
    }
    return false;
}
