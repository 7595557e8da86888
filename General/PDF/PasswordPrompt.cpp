#include "General/PDF/PasswordPrompt.h"

#include <utility>

namespace {
// Set once at start-up on the user-interface thread, read there only.
PasswordPrompt& installedPrompt()
{
    static PasswordPrompt prompt;
    return prompt;
}
} // namespace

void SetPasswordPrompt(PasswordPrompt prompt)
{
    installedPrompt() = std::move(prompt);
}

bool RunPasswordPrompt(QObject* parent, const QString& caption, QString& password)
{
    const PasswordPrompt& prompt = installedPrompt();
    if (!prompt)
        return false;
    return prompt(parent, caption, password);
}
