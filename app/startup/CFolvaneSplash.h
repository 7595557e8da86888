#pragma once

#include "General/UI/CSplashScreen.h"
#include "General/Util/RyRect.h"
#include "General/Util/VersionNumber.h"

#include <QString>

class QLabel;

// The setting that holds the address the splash links to, and its default:
// a host name of the maker's web site, shown as it is written.
inline constexpr char kSiteLinkAddressSetting[] = "SiteLinkAddress";
inline constexpr char kDefaultSiteLinkAddress[] = "www.quorbilex.com";

// One line of the splash's text tables; a table ends with string id 0.
struct SplashLineEntry
{
    unsigned stringId;
    RyRect rect;
    bool bold;
    bool italic;
    int pointSize;
    COLORREF color;
};

// The lines of both the start-up splash and the About box, and the one line
// only the About box has.
extern const SplashLineEntry kSplashLines[];
extern const SplashLineEntry kAboutLines[];

// Appends a line for every entry whose string loads and is not empty, with
// "<version>" (four parts), "<user>", "<company>" and "<copyright>" replaced
// in that order; a value that holds a later tag gets that tag replaced too.
void FormatAboutText(SplashTextLines& lines, const SplashLineEntry* table,
                     const VersionNumber& version, const QString& user, const QString& company,
                     const QString& copyright);

// CFolvaneApp::ShowSplash with the picture `pictureId` in place of 328.
void ShowFolvaneSplash(bool about, unsigned pictureId);

// The application's splash and About box: picture 328 in a 3-pixel raised
// frame on a white window, and a link to the maker's site at its top right.
// Made only by CFolvaneApp::ShowSplash; deletes itself with its window.
class CFolvaneSplash : public CSplashScreen
{
    Q_OBJECT

public:
    static constexpr unsigned kPictureId = 328;
    static constexpr unsigned kIconId = 128;
    static constexpr int kLinkId = 10;
    static constexpr int kFrame = 3;

    CFolvaneSplash();
    ~CFolvaneSplash() override;

    // The link, once the window is shown; null before, or when it could not
    // be made.
    QLabel* m_siteLink = nullptr;

protected:
    bool PreCreateWindow(SplashWindowClass& windowClass) override;
    void Show() override;
    // The picture and its frame: (0, 0) to picture size + 6, square corners.
    void CreateRegion(QRegion& region) override;
    // The raised frame, then the picture and the lines 3 pixels in.
    void Draw(QPainter& dc) override;
};
