#include "app/startup/AppDataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool MakeFolderInPlace(const QString& path)
{
    const QFileInfo info(path);
    // A dangling link exists too, though it names nothing.
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        QFile::remove(path);
    QDir().mkdir(path);
    return QFileInfo(path).isDir();
}
