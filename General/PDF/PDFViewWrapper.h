#pragma once

#include "General/PDF/CEngineWnd.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

struct XpdfViewerObject;

// The resolution at which pages are rendered for thumbnails.
constexpr double PAGE_RENDER_DPI = 30.0;

// Owns one viewer of the viewer library on a window object of its own, loads
// one PDF document into it (asking the user at most once for a password),
// keeps the password that opened the document, renders single pages into
// bitmaps and measures a page's width-to-height ratio.
//
// Everything but RenderPage runs on the user-interface thread; RenderPage
// runs on the page worker too. The wrapper takes no lock: the viewer layer
// serialises the calls on one viewer.
//
// The destructor does not destroy the viewer: the derived instance decides
// when it is created and destroyed.
class PDFViewWrapper
{
public:
    PDFViewWrapper();
    virtual ~PDFViewWrapper();
    PDFViewWrapper(const PDFViewWrapper&) = delete;
    PDFViewWrapper& operator=(const PDFViewWrapper&) = delete;

    // Creates the viewer's window as child 1 of `host` and the viewer on it.
    bool CreateViewer(const QRect& rect, CEngineWnd* host, bool visible);
    void DestroyViewer();

    // Loads `path`. With a password it is tried alone. Without one the file
    // is loaded as it is; when it needs a password and noPrompt is false the
    // user is asked once (caption: string `promptId` formatted with the file
    // name) and that password is tried. A wrong password fails without a
    // second prompt. m_password keeps the last password tried.
    bool LoadDocument(const QString& path, const QString* password, int promptId, QObject* parent,
                      bool noPrompt);

    // Asks for a password over `parent` (the viewer's window when null).
    // OK stores it in m_password and returns true; otherwise m_password
    // stays.
    virtual bool AskPassword(QObject* parent, int promptId, const QString& fileName);

    // Renders `page` at `resolution` dpi into `result` (emptied first), then
    // turns it by (rotation - viewer rotation) degrees clockwise; a turn that
    // is no multiple of 90 fails. The caller owns the bitmap: its own copy of
    // the picture, 24 bits a pixel (QImage::Format_BGR888), cut from the
    // page-bitmap store; the library's pixels are handed back before the
    // call returns. false leaves `result` empty and no library memory behind.
    // mode 2 of the library with altMode, else 3.
    bool RenderPage(int page, std::unique_ptr<QImage>& result, double resolution, int rotation,
                    bool altMode);

    // |width / height| of the box the page's bitmap shows: its crop box
    // within its media box (the media box when it has none); 1.0 when its
    // height is 0.
    double GetMediaBoxRatio(int page);

    XpdfViewerObject* GetViewer() const { return m_viewer; }
    const QString& GetPassword() const { return m_password; }
    const CEngineWnd& GetViewerWnd() const { return m_viewerWnd; }

protected:
    CEngineWnd m_viewerWnd;
    XpdfViewerObject* m_viewer = nullptr;
    QString m_password;
};
