#pragma once

#include <QString>

// The string table: texts by id, exactly as the program shows them (printf
// formats such as %s and %d kept for the caller to fill). The named ids are
// in res/ResourceIds.h.

// The text of id, or empty when the table has none.
QString LoadResString(unsigned id);

// true and out = the text when the table has id; false (out unchanged)
// otherwise.
bool LoadResString(unsigned id, QString& out);

// The text of id with its first %s replaced by `arg`. `arg` is never read as
// a format, so a file name holding "%" is shown as it is.
QString FormatResString(unsigned id, const QString& arg);
