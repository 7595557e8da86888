#pragma once

#include "General/Util/PageRangeList.h"

#include <QString>

class FolvaneInstance;
class QImage;
struct MergeSource;

// One input document: the file it was added from, the shared open instance
// through which its pages are counted, measured and rendered, the pages
// chosen for the output and whether it takes part in the merge. Owned by the
// application's document list; user-interface thread only.
class CDoc
{
public:
    CDoc();
    virtual ~CDoc();
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;

    // Opens `path` through the file's shared instance (a new one is opened,
    // with its password prompts, only when no document holds the file yet)
    // and chooses all its pages. False leaves the document without instance.
    bool Open(const QString& path);
    // Lets go of the instance; the last holder's release closes it.
    void Close();

    // Asked of the viewer anew at every call; 0 without an instance.
    int GetPageCount() const;
    // 0 for an excluded document, whatever its ranges hold.
    int GetSelectedPageCount() const;
    // Borrowed from the instance's cache (valid while the instance lives);
    // null when not rendered yet (renderNow false queues it).
    const QImage* GetPageBitmap(int page, bool renderNow);
    double GetPageRatio(int page);

    // Changes the chosen pages; EVENT_DOC_PAGES_CHANGED only when they differ.
    void SetPages(const PageRangeList& pages);
    // Changes the include flag; EVENT_DOC_INCLUDE_CHANGED only when it differs.
    void SetInclude(bool include);

    // The file as a merge source, with the password its instance was opened
    // with. Raises std::filesystem::filesystem_error when the file's status
    // cannot be read.
    MergeSource GetMergeSource() const;

    // Read directly by the windows and the save command.
    FolvaneInstance* m_pInstance = nullptr;
    QString m_path;
    PageRangeList m_pages;
    bool m_include = true;
};
