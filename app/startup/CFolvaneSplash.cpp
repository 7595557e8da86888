#include "app/startup/CFolvaneSplash.h"

#include "app/common/AppSettings.h"

#include "General/UI/ClassicEdges.h"
#include "General/UI/ControlId.h"
#include "General/Util/RyFileTagReplacer.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QUrl>

const SplashLineEntry kSplashLines[] = {
    {IDS_SPLASH_VERSION, RyRect(24, 132, 320, 219), true, false, 10, 0x000000},
    {IDS_SPLASH_COPYRIGHT, RyRect(24, 265, 320, 284), false, false, 8, 0x404040},
    {0, RyRect(), false, false, 0, 0},
};

const SplashLineEntry kAboutLines[] = {
    {IDS_CLICK_TO_DISMISS, RyRect(303, 216, 440, 280), false, true, 9, 0x404040},
    {0, RyRect(), false, false, 0, 0},
};

namespace {

// The web address a link text stands for: a host name is reached over
// HTTPS; only web addresses are opened.
QUrl SiteUrl(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QUrl();
    return url;
}

} // namespace

void FormatAboutText(SplashTextLines& lines, const SplashLineEntry* table,
                     const VersionNumber& version, const QString& user, const QString& company,
                     const QString& copyright)
{
    const QString versionText = version.ToString(4);
    for (const SplashLineEntry* e = table; e->stringId != 0; ++e) {
        // 1. A missing or empty string leaves its line out.
        RyFileTagReplacer text;
        if (!LoadResString(e->stringId, text.m_content) || text.m_content.isEmpty())
            continue;
        // 2. The tags in their order.
        text.ReplaceTag(u"<version>", versionText);
        text.ReplaceTag(u"<user>", user);
        text.ReplaceTag(u"<company>", company);
        text.ReplaceTag(u"<copyright>", copyright);
        // 3. The line.
        lines.push_back(
            SplashTextLine{text.m_content, e->rect, e->bold, e->italic, e->pointSize, e->color});
    }
}

CFolvaneSplash::CFolvaneSplash() = default;

CFolvaneSplash::~CFolvaneSplash() = default;

bool CFolvaneSplash::PreCreateWindow(SplashWindowClass& windowClass)
{
    // A class of its own: the splash's, with a white background.
    windowClass.name = QStringLiteral("Folvane::Splash");
    windowClass.background = Qt::white;
    return true;
}

void CFolvaneSplash::Show()
{
    // 1. As every splash.
    CSplashScreen::Show();

    // 2.-3. The link, sized to its text, transparent over the picture.
    const QString address = ReadAppSetting(kSiteLinkAddressSetting, kDefaultSiteLinkAddress);
    m_siteLink = new QLabel(this);
    SetDlgCtrlID(m_siteLink, kLinkId);
    m_siteLink->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(SiteUrl(address).toString().toHtmlEscaped(), address.toHtmlEscaped()));
    m_siteLink->setTextFormat(Qt::RichText);
    m_siteLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_siteLink->setAutoFillBackground(false);
    m_siteLink->setCursor(Qt::PointingHandCursor);
    connect(m_siteLink, &QLabel::linkActivated, this, [address] {
        const QUrl url = SiteUrl(address);
        if (url.isValid())
            QDesktopServices::openUrl(url);
    });
    m_siteLink->adjustSize();

    // 4. Its top-right corner 6 pixels in from the picture's.
    const int w = m_siteLink->width();
    m_siteLink->move(PictureSize().width() - w - 6, 6);
    m_siteLink->show();
}

void CFolvaneSplash::CreateRegion(QRegion& region)
{
    const QSize picture = PictureSize();
    region = QRegion(0, 0, picture.width() + 2 * kFrame, picture.height() + 2 * kFrame);
}

void CFolvaneSplash::Draw(QPainter& dc)
{
    // 1. A raised edge round the window.
    classic::DrawRaisedEdge(dc, RyRect::FromQRect(rect()));

    // 2.-3. Everything else 3 pixels in.
    dc.save();
    dc.translate(kFrame, kFrame);
    CSplashScreen::Draw(dc);
    dc.restore();
}
