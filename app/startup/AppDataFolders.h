#pragma once

#include <QString>

// Makes `path` a folder: something else in its place (a file, a link to
// one) is removed first; an existing folder stays as it is. False when the
// folder is not there afterwards.
bool MakeFolderInPlace(const QString& path);
