#include "app/input/WorkAreaPageDisplay.h"

#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/common/ContextMenu.h"
#include "app/documents/CDoc.h"

#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>

bool g_contextPageSelected = false;

namespace {

// A caption of the string table with its %d filled in.
QString FormatCaption(unsigned id, int page)
{
    QString text = LoadResString(id);
    return text.replace(QLatin1String("%d"), QString::number(page));
}

} // namespace

WorkAreaPageDisplay::WorkAreaPageDisplay(WorkAreaDoc* owner, int pageNumber)
    : WorkAreaDisplay(owner, pageNumber)
{}

// The window goes; its control id stays registered to the owner until the
// area removes the owner.
WorkAreaPageDisplay::~WorkAreaPageDisplay()
{
    delete m_useCheck.data();
}

QSize WorkAreaPageDisplay::GetSize()
{
    return QSize(g_thumbnailSize + 14, g_thumbnailSize + 34);
}

QPoint WorkAreaPageDisplay::GetCellOrigin()
{
    return QPoint(m_rect.left + 7, m_rect.top + 27);
}

RyRect WorkAreaPageDisplay::GetCheckRect()
{
    const RyRect thumb = GetThumbnailRect();
    const QSize check = CheckBoxSize();
    const int x = thumb.left - 1;
    const int y = check.height() < 20 ? m_rect.top + (20 - check.height()) / 2 : m_rect.top;
    return RyRect(x, y, x + check.width(), y + check.height());
}

RyRect WorkAreaPageDisplay::GetCaptionRect()
{
    const RyRect thumb = GetThumbnailRect();
    return RyRect(thumb.left + 2 + CheckBoxSize().width(), m_rect.top, m_rect.right - 6,
                  thumb.top - 2);
}

void WorkAreaPageDisplay::Paint(QPainter& graphics)
{
    // 1.-2. The long caption unless it is wider than its place.
    const RyRect thumb = GetThumbnailRect();
    const RyRect layout = GetCaptionRect();
    QFont font("Arial");
    font.setWeight(QFont::Normal);
    font.setPixelSize(FontPixels(graphics, 9));
    const QFontMetrics metrics(font);
    QString caption = FormatCaption(IDS_PAGE_CAPTION, m_pageNumber);
    if (metrics.horizontalAdvance(caption) > layout.Width())
        caption = FormatCaption(IDS_PAGE_CAPTION_SHORT, m_pageNumber);

    // 3. One line from the top-left, cut at the rectangle.
    graphics.setFont(font);
    graphics.setPen(Qt::black);
    if (!layout.IsRectEmpty())
        graphics.drawText(layout.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          caption);

    // 4.-5. The page and its frame.
    DrawFramedThumbnail(graphics, thumb);
}

bool WorkAreaPageDisplay::IsPageSelected() const
{
    CDoc* doc = Doc();
    return doc && doc->m_pages.Contains(m_pageNumber);
}

void WorkAreaPageDisplay::TogglePage(bool select)
{
    CDoc* doc = Doc();
    if (!doc)
        return;
    const PageRange page{m_pageNumber, m_pageNumber + 1};
    if (select) {
        PageRangeList pages = doc->m_pages;
        pages.Add(page);
        doc->SetPages(pages);
    } else {
        doc->SetPages(doc->m_pages.Subtract(page));
    }
}

bool WorkAreaPageDisplay::OnClicked(int controlId)
{
    if (!m_useCheck || controlId != ControlId(m_useCheck))
        return false;
    // The check box has turned itself already; the chosen pages follow it.
    TogglePage(m_useCheck->isChecked());
    return true;
}

void WorkAreaPageDisplay::Refresh()
{
    if (m_useCheck)
        m_useCheck->setChecked(IsPageSelected());
}

void WorkAreaPageDisplay::PositionControls(const RyRect& visible)
{
    // The check box lies inside the box: a box out of view releases it
    // without measuring the page.
    if (!m_rect.Intersects(visible)) {
        if (m_useCheck) {
            ReleaseControl(m_useCheck);
            m_useCheck = nullptr;
        }
        return;
    }
    PlaceControl(m_useCheck, GetCheckRect(), visible, [this](const RyRect& client) {
        m_useCheck = static_cast<QCheckBox*>(CreateCheckBox(client, IsPageSelected()));
    });
}

QString WorkAreaPageDisplay::GetToolText(QWidget* control)
{
    if (control && control == m_useCheck.data())
        return LoadResString(IDS_TOGGLE_PAGE_TIP);
    return {};
}

unsigned WorkAreaPageDisplay::GetContextMenuId(QPoint point)
{
    g_contextPageSelected = IsPageSelected();
    return m_rect.PtInRect(point) ? unsigned{IDR_PAGE_MENU} : 0u;
}

void WorkAreaPageDisplay::PrepareContextMenu(QMenu* menu)
{
    CheckMenuItem(menu, ID_USE_PAGE_IN_MERGE, IsPageSelected());
}

void WorkAreaPageDisplay::OnContextCommand(unsigned command)
{
    if (command == ID_USE_PAGE_IN_MERGE)
        TogglePage(!IsPageSelected());
}
