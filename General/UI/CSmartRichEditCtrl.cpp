#include "General/UI/CSmartRichEditCtrl.h"

#include "General/UI/AppMainWindow.h"
#include "platform/os/OsWindowMessage.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>

#include <climits>

namespace {

enum class TagKind
{
    None,
    Link,
    Bold,
    Italic
};

TagKind KindOf(QChar c)
{
    switch (c.unicode()) {
    case 'a':
    case 'A':
        return TagKind::Link;
    case 'b':
    case 'B':
        return TagKind::Bold;
    case 'i':
    case 'I':
        return TagKind::Italic;
    default:
        return TagKind::None;
    }
}

struct OpenTag
{
    qsizetype lt;    // position of its "<"
    qsizetype after; // position after its ">"
    TagKind kind;
};

struct StyleRun
{
    qsizetype min, max;
    TagKind kind;
};

// The target of an opening link tag's inner text, as in `a href="target"`;
// false when the tag carries none.
bool LinkTarget(const QString& inner, QString& target)
{
    if (inner.size() < 3 || inner[1] != QLatin1Char(' '))
        return false;
    QString rest = inner.mid(2).trimmed();
    if (rest.size() < 8 || !rest.startsWith(QLatin1String("href="), Qt::CaseInsensitive))
        return false;
    rest = rest.mid(5);
    if (!rest.startsWith(QLatin1Char('"')) || !rest.endsWith(QLatin1Char('"')))
        return false;
    target = rest.mid(1, rest.size() - 2);
    return true;
}

// Leading white space, a sign and decimal digits, as the C library's
// text-to-integer conversion reads them; 0 without digits. Out-of-range
// numbers stop at the int limits.
int LeadingInteger(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i].unicode() - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

bool HasPrefix(const QString& href, const char* prefix)
{
    return href.left(7).compare(QLatin1String(prefix), Qt::CaseInsensitive) == 0;
}

} // namespace

int CSmartRichEditCtrl::LinkNotifyMessage()
{
    static const int message = OsRegisterWindowMessage("CSmartRichEdit::RyLinkNotify");
    return message;
}

int CSmartRichEditCtrl::CommandHelpMessage()
{
    static const int message = OsRegisterWindowMessage("WM_COMMANDHELP");
    return message;
}

CSmartRichEditCtrl::CSmartRichEditCtrl(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    viewport()->setMouseTracking(true);
    auto selChange = [this] {
        if (m_eventMask & ENM_SELCHANGE)
            emit SelChange();
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, selChange);
    connect(this, &QTextEdit::selectionChanged, this, selChange);
}

CSmartRichEditCtrl::~CSmartRichEditCtrl() = default;

void CSmartRichEditCtrl::SetMarkupText(const QString& markup)
{
    // 1. Start from nothing; work on a copy of the markup.
    m_links.clear();
    QString w = markup;
    std::vector<OpenTag> open;
    std::vector<StyleRun> runs;
    std::vector<RichEditLink> links;
    std::vector<std::pair<qsizetype, qsizetype>> linkRanges;

    // 2. Scan from tag to tag; a tag the scan does not understand ends it.
    qsizetype p = 0;
    while (p < w.size()) {
        const qsizetype lt = w.indexOf(QLatin1Char('<'), p);
        if (lt < 0)
            break;
        const qsizetype gt = w.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            break;
        const QString inner = w.mid(lt + 1, gt - lt - 1);
        if (inner.isEmpty()) {
            p = lt + 2;
            continue;
        }
        if (inner[0] == QLatin1Char('/')) {
            if (inner.size() != 2 || open.empty())
                break;
            const OpenTag tag = open.back();
            if (KindOf(inner[1]) != tag.kind)
                break;
            if (tag.kind == TagKind::Link) {
                QString target;
                if (LinkTarget(w.mid(tag.lt + 1, tag.after - tag.lt - 2), target)) {
                    linkRanges.emplace_back(tag.after, lt);
                    links.push_back({0, 0, target});
                }
            } else {
                runs.push_back({tag.after, lt, tag.kind});
            }
            // Closing tag first, so the opening tag's position still holds;
            // everything recorded inside the pair moves left with it.
            const qsizetype openLength = tag.after - tag.lt;
            w.remove(lt, gt - lt + 1);
            w.remove(tag.lt, openLength);
            for (StyleRun& r : runs) {
                if (r.min >= tag.after) {
                    r.min -= openLength;
                    r.max -= openLength;
                }
            }
            for (auto& r : linkRanges) {
                if (r.first >= tag.after) {
                    r.first -= openLength;
                    r.second -= openLength;
                }
            }
            open.pop_back();
            p = lt - openLength;
            continue;
        }
        const TagKind kind = KindOf(inner[0]);
        if (kind == TagKind::None)
            break;
        open.push_back({lt, gt + 1, kind});
        p = gt + 1;
    }

    // 3. The text as it now stands; unfinished markup stays visible.
    setPlainText(w);

    // The document keeps CR LF as one paragraph break, so positions after one
    // are a character less in the control than in the text.
    auto controlPos = [&w](qsizetype pos) {
        int shift = 0;
        for (qsizetype i = 1; i < pos && i < w.size(); ++i)
            if (w[i] == QLatin1Char('\n') && w[i - 1] == QLatin1Char('\r'))
                ++shift;
        return static_cast<int32_t>(pos - shift);
    };
    auto apply = [this](int32_t min, int32_t max, const QTextCharFormat& format) {
        QTextCursor cursor(document());
        cursor.setPosition(min);
        cursor.setPosition(max, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    };

    // 4. Bold and italic runs in their order, then the links.
    for (const StyleRun& r : runs) {
        QTextCharFormat format;
        if (r.kind == TagKind::Bold)
            format.setFontWeight(QFont::Bold);
        else
            format.setFontItalic(true);
        apply(controlPos(r.min), controlPos(r.max), format);
    }
    QTextCharFormat linkFormat;
    linkFormat.setAnchor(true);
    linkFormat.setFontUnderline(true);
    linkFormat.setForeground(palette().link());
    for (size_t i = 0; i < links.size(); ++i) {
        links[i].cpMin = controlPos(linkRanges[i].first);
        links[i].cpMax = controlPos(linkRanges[i].second);
        apply(links[i].cpMin, links[i].cpMax, linkFormat);
    }
    m_links = std::move(links);

    // 5. Links make the control report clicks and selection changes.
    if (!m_links.empty())
        m_eventMask |= ENM_LINK | ENM_SELCHANGE;
}

int CSmartRichEditCtrl::LinkRunAt(const QPoint& viewportPos) const
{
    const QPointF docPos(viewportPos.x() + horizontalScrollBar()->value(),
                         viewportPos.y() + verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (hit < 0)
        return -1;
    for (const RichEditLink& link : m_links)
        if (link.cpMin <= hit && hit < link.cpMax)
            return link.cpMin;
    return -1;
}

void CSmartRichEditCtrl::OnLinkNotify(int runStart)
{
    // 1.-2. The link whose text starts the clicked run.
    const RichEditLink* link = nullptr;
    for (const RichEditLink& l : m_links) {
        if (l.cpMin == runStart) {
            link = &l;
            break;
        }
    }
    if (!link)
        return;
    // A copy: the parent may replace the text (and the links) while it runs.
    const QString href = link->href;

    // 3. The parent may take the link.
    const auto* text = reinterpret_cast<const char16_t*>(href.utf16());
    if (OsSendMessage(parentWidget(), LinkNotifyMessage(), 0, reinterpret_cast<intptr_t>(text)))
        return;

    // 4. Otherwise the control's own actions by the target's scheme.
    if (href.size() <= 7)
        return;
    if (HasPrefix(href, "http://") || HasPrefix(href, "mailto:")) {
        QDesktopServices::openUrl(QUrl(href));
    } else if (HasPrefix(href, "help://")) {
        const int topic = LeadingInteger(QStringView(href).mid(7));
        if (topic != 0)
            OsPostMessage(GetAppMainWindow(), CommandHelpMessage(), 0, topic);
    }
}

void CSmartRichEditCtrl::mouseMoveEvent(QMouseEvent* e)
{
    QTextEdit::mouseMoveEvent(e);
    const bool onLink = (m_eventMask & ENM_LINK) && LinkRunAt(e->position().toPoint()) >= 0;
    viewport()->setCursor(onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void CSmartRichEditCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    const int runStart = e->button() == Qt::LeftButton && (m_eventMask & ENM_LINK)
                             ? LinkRunAt(e->position().toPoint())
                             : -1;
    QTextEdit::mouseReleaseEvent(e);
    // Last: the parent's answer may end its dialog.
    if (runStart >= 0)
        OnLinkNotify(runStart);
}
