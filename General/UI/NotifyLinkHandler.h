#pragma once

#include <QString>

// Receives the link clicks of a notification dialog. Answers true when it
// dealt with the link; setting closeDialog (false on entry) asks the dialog
// to end with OK.
class NotifyLinkHandler
{
public:
    virtual ~NotifyLinkHandler() = default;
    virtual bool OnLink(const QString& href, bool& closeDialog) = 0;
};
