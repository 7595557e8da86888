#pragma once

#include <QString>

// The file a save writes before it becomes the output. It is made beside the
// output, so that a rename replaces the output at once and only after the
// merge has succeeded: a failed or interrupted save leaves an existing output
// as it was.
//
// Example: for "/home/u/out.pdf" the merge writes "/home/u/.out.pdf.k3Xq9Z.part";
// `Commit` renames that to "/home/u/out.pdf".
class TempOutputFile
{
public:
    explicit TempOutputFile(const QString& outputPath);
    // Removes the temporary file unless it was committed.
    ~TempOutputFile();
    TempOutputFile(const TempOutputFile&) = delete;
    TempOutputFile& operator=(const TempOutputFile&) = delete;

    // Creates the temporary file, empty, in the output's folder; an existing
    // output's permissions are given to it. False when it cannot be created
    // there (no such folder, no right to write in it).
    bool Create();

    // The temporary file; empty before `Create` and after `Commit`.
    const QString& Path() const { return m_path; }

    // Renames the temporary file over the output (a link as output: over the
    // file it leads to). False when the rename fails; the temporary file then
    // stays until `Discard`.
    bool Commit();

    // Removes the temporary file, if any.
    void Discard();

private:
    QString m_outputPath;
    QString m_target; // the file the rename replaces
    QString m_path;
};
