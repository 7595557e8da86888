#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The engine asks for passwords through this hook so that it links no widgets:
// the program's start-up installs the real dialog (General/UI) once.
//
// The prompt is shown modally over `parent` (an engine window object or the
// main window; the prompt finds the nearest widget itself) with `caption` as
// its title. It returns true and fills `password` when the user confirmed.
using PasswordPrompt =
    std::function<bool(QObject* parent, const QString& caption, QString& password)>;

// Replaces the installed prompt; an empty function removes it.
void SetPasswordPrompt(PasswordPrompt prompt);

// Runs the installed prompt. Without one nobody can answer, which counts as a
// cancelled prompt.
bool RunPasswordPrompt(QObject* parent, const QString& caption, QString& password);
