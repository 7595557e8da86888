/*
 * Shows one document in the output area: a header with its file name, its chosen page count and an
 * expand button, and, while expanded, one OutputAreaPageDisplay row per chosen page. The view
 * calls LayoutAt on each layout, which stacks the rows under the header and places the controls
 * only when a rectangle moved or m_controlsDirty is set. Events keep the rows in step with the
 * document's chosen pages through an ordered walk. Menu and row commands change the document
 * through SetPages or a posted message, after which this box may be gone.
 */
#include "app/output/OutputAreaDocDisplay.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/CBaseAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/output/ElideAtWord.h"
#include "app/areas/GetControlId.h"
#include "app/output/OutputAreaPageDisplay.h"
#include "app/common/ContextMenu.h"
#include "app/common/EventNotify.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"

#include "General/Util/PathUtil.h"
#include "platform/os/OsWindowMessage.h"
#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr COLORREF kHeaderFill = RyRGB(220, 220, 220);
constexpr COLORREF kPageBandFill = RyRGB(220, 220, 220);
constexpr COLORREF kExpandFace = RyRGB(220, 220, 220);

void DeleteLaterHidden(QWidget* control)
{
    if (!control)
        return;
    control->hide();
    control->deleteLater();
}

} // namespace

OutputAreaDocDisplay::OutputAreaDocDisplay(CBaseAreaView* view, CDoc* doc)
    : BaseDisplayBox(view, doc)
{
    // The ranges are half-open, so {3, 6} makes rows for pages 3, 4 and 5, in ascending order.
    for (const PageRange& range : doc->m_pages)
        for (int page = range.first; page < range.end; ++page)
            m_pageBoxes.push_back(new OutputAreaPageDisplay(page, this));
}

OutputAreaDocDisplay::~OutputAreaDocDisplay()
{
    // The view has freed this box's registry slots already.
    DeleteLaterHidden(m_expandButton);
    for (OutputAreaPageDisplay* page : m_pageBoxes)
        delete page;
}

// --- Layout ------------------------------------------------------------------

int OutputAreaDocDisplay::LayoutAt(int y, const RyRect* area)
{
    // 1. The header.
    const RyRect header(area->left + kHeaderInset, y + kHeaderTop, area->right - kHeaderInset,
                        y + kHeaderTop + kHeaderHeight);
    // Tracks whether any rectangle moved, so unchanged layouts skip placing controls.
    bool changed = header != m_headerRect;
    m_headerRect = header;

    // 2.-3. The rows below it, while expanded.
    int bottom = header.bottom;
    if (m_expanded) {
        for (OutputAreaPageDisplay* page : m_pageBoxes)
            bottom = page->LayoutAt(bottom, area) + OutputAreaPageDisplay::kRowGap;
        const RyRect pages(header.left, header.bottom, header.right, bottom);
        // While collapsed m_pagesRect keeps its last value; only code that checks m_expanded reads
        // it.
        changed = changed || pages != m_pagesRect;
        m_pagesRect = pages;
    }

    // 4.-5.
    if (changed || m_controlsDirty)
        PlaceControls(area);
    return bottom;
}

RyRect OutputAreaDocDisplay::ExpandButtonRect() const
{
    const int left = m_headerRect.left + kExpandButtonLeft;
    // Centres the button vertically: a header 24 high and a button 16 high put it 4 below the
    // header's top.
    const int top = m_headerRect.top + (m_headerRect.Height() - kExpandButtonSize) / 2;
    return RyRect(left, top, left + kExpandButtonSize, top + kExpandButtonSize);
}

void OutputAreaDocDisplay::PlaceControls(const RyRect* visible)
{
    // Nothing to place before the first layout.
    if (m_headerRect.IsRectEmpty())
        return;

    // 1. The expand button.
    const RyRect button = ExpandButtonRect();
    // The button exists only while it meets the visible area; its rectangle is in content
    // coordinates and is shifted by the scroll position into the view's client coordinates.
    if (button.Intersects(*visible)) {
        const RyRect client = button.Offset(0, -m_view->m_scrollPos);
        if (m_expandButton) {
            m_expandButton->setGeometry(client.ToQRect());
        } else if (!CreateImageButton(
                       m_expandButton, &client, m_expanded ? BOX_IMAGE_COLLAPSE : BOX_IMAGE_EXPAND,
                       kExpandFace, m_expanded ? IDS_HIDE_FILE_CONTENTS : IDS_SHOW_FILE_CONTENTS,
                       false)) {
            // Tried again at the next scroll or layout.
            return;
        }
    } else if (m_expandButton) {
        m_view->UnregisterControl(m_expandButton);
    }

    // 2. The rows' remove buttons.
    if (m_expanded)
        for (OutputAreaPageDisplay* page : m_pageBoxes)
            page->PlaceRemoveButton(visible);
    m_controlsDirty = false;
}

void OutputAreaDocDisplay::PositionBox(const RyRect* visible)
{
    PlaceControls(visible);
}

// --- Painting ----------------------------------------------------------------

QString OutputAreaDocDisplay::GetCountText() const
{
    // Negative counts show as 0; 12 chosen pages show as "12pg.".
    return QString::number(static_cast<unsigned>(std::max(0, m_doc->GetSelectedPageCount()))) +
           QLatin1String("pg.");
}

QString OutputAreaDocDisplay::GetShownName(const QFontMetrics& metrics, RyRect* nameRect,
                                           RyRect* countRect) const
{
    const int textLeft = m_headerRect.left + kTextLeft;
    const int textRight = m_headerRect.right - kTextRightInset;
    int countWidth = metrics.horizontalAdvance(GetCountText());
    // A zero width from the metrics falls back to kCountWidthFallback, so the count keeps a place.
    if (countWidth <= 0)
        countWidth = kCountWidthFallback;
    // The name takes what is left between the text's left edge and the count, less the gap between
    // them.
    const int nameWidth = (textRight - countWidth) - textLeft - kNameCountGap;
    if (nameRect)
        *nameRect = RyRect(textLeft, m_headerRect.top, textLeft + std::max(0, nameWidth),
                           m_headerRect.bottom);
    if (countRect)
        *countRect =
            RyRect(textRight - countWidth, m_headerRect.top, textRight, m_headerRect.bottom);

    QString folder, name;
    // No name is shown when the path cannot be split or there is no room left; Paint still draws
    // the count.
    if (!SplitPath(m_doc->m_path, folder, name) || nameWidth <= 0)
        return QString();
    return ElideAtWord(metrics, name, nameWidth);
}

void OutputAreaDocDisplay::Paint(QPainter& graphics, const RyRect* clip)
{
    // 1. The header: the file name takes what the count, flush right, leaves.
    if (m_headerRect.Intersects(*clip)) {
        graphics.fillRect(m_headerRect.ToQRect(), ColorFromRef(kHeaderFill));
        RyRect nameRect, countRect;
        const QString name = GetShownName(graphics.fontMetrics(), &nameRect, &countRect);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        graphics.setPen(Qt::black);
        if (!name.isEmpty())
            graphics.drawText(nameRect.ToQRect(), flags, name);
        graphics.drawText(countRect.ToQRect(), flags, GetCountText());
    }

    // 2. The page band and the rows that meet the clip.
    if (!m_expanded || !m_pagesRect.Intersects(*clip))
        return;
    graphics.fillRect(m_pagesRect.Intersected(*clip).ToQRect(), ColorFromRef(kPageBandFill));
    for (OutputAreaPageDisplay* page : m_pageBoxes) {
        // Rows are laid out top to bottom, so rows above the clip are skipped and the first row
        // below it ends the loop.
        if (page->GetBoxRect().bottom <= clip->top)
            continue;
        if (page->GetBoxRect().top >= clip->bottom)
            break;
        // Saving and restoring keeps one row's pen, font or clipping from reaching the next row.
        graphics.save();
        page->Paint(graphics, clip);
        graphics.restore();
    }
}

void OutputAreaDocDisplay::InvalidateBox(const RyRect* visible)
{
    m_view->InvalidateViewRect(m_headerRect.Intersected(*visible), true);
    if (m_expanded)
        m_view->InvalidateViewRect(m_pagesRect.Intersected(*visible), true);
}

// --- Input -------------------------------------------------------------------

void OutputAreaDocDisplay::OnControlClicked(int controlId)
{
    // 1. The expand button toggles the rows.
    if (m_expandButton && GetControlId(m_expandButton) == controlId) {
        m_expanded = !m_expanded;
        // Image and tooltip follow the new state: the collapse image while expanded, the expand
        // image while collapsed.
        m_expandButton->SetImage(&g_boxImages[m_expanded ? BOX_IMAGE_COLLAPSE : BOX_IMAGE_EXPAND]);
        QString tip;
        if (LoadResString(m_expanded ? IDS_HIDE_FILE_CONTENTS : IDS_SHOW_FILE_CONTENTS, tip))
            m_expandButton->setToolTip(tip);
        m_controlsDirty = true;
        m_view->RelayoutAndRedraw();
        // Collapsed rows are not laid out or painted, so their remove buttons are hidden and their
        // stretched copies released.
        if (!m_expanded)
            for (OutputAreaPageDisplay* page : m_pageBoxes) {
                page->HideRemoveButton();
                page->ReleaseStretchedCopy();
            }
        return;
    }

    // 2. A row's remove button.
    if (!m_expanded)
        return;
    // The first row that claims the control id ends the search.
    for (OutputAreaPageDisplay* page : m_pageBoxes)
        if (page->OnButtonClicked(controlId))
            return;
}

void OutputAreaDocDisplay::SyncPageBoxes()
{
    // One ordered walk: both sides ascend.
    size_t pos = 0;
    bool added = false;
    auto removeAt = [this](size_t at) {
        // The button is hidden before its row is deleted.
        m_pageBoxes[at]->HideRemoveButton();
        delete m_pageBoxes[at];
        m_pageBoxes.erase(m_pageBoxes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    for (const PageRange& range : m_doc->m_pages) {
        for (int page = range.first; page < range.end; ++page) {
            // Both lists ascend by page number. Example: rows 1, 2, 4 and pages [1,3) and [5,6)
            // keep 1 and 2, then at page 5 delete row 4 and insert row 5.
            while (pos < m_pageBoxes.size() && m_pageBoxes[pos]->m_pageNumber < page)
                removeAt(pos);
            if (pos < m_pageBoxes.size() && m_pageBoxes[pos]->m_pageNumber == page) {
                ++pos;
                continue;
            }
            m_pageBoxes.insert(m_pageBoxes.begin() + static_cast<std::ptrdiff_t>(pos),
                               new OutputAreaPageDisplay(page, this));
            ++pos;
            added = true;
        }
    }
    // Rows beyond the last chosen page are deleted.
    while (pos < m_pageBoxes.size())
        removeAt(pos);
    // A new row can take an old one's place without moving any rectangle; it
    // still needs its button.
    if (added)
        m_controlsDirty = true;
}

void OutputAreaDocDisplay::OnEvent(int event, void* data)
{
    switch (event) {
    case EVENT_DOC_PAGES_CHANGED:
        SyncPageBoxes();
        // Collapsed, only the header's count changes.
        if (m_expanded)
            m_view->RelayoutAndRedraw();
        else
            m_view->RedrawBox(this);
        break;
    case EVENT_PAGE_SIZE_CHANGED:
        for (OutputAreaPageDisplay* page : m_pageBoxes)
            page->ResetPosition();
        m_view->RelayoutAndRedraw();
        break;
    case EVENT_PAGE_RETRIEVED: {
        const auto* info = static_cast<const PageRetrievedInfo*>(data);
        // Only a page of this box's document concerns it; other boxes get the same event.
        if (!info || info->doc != m_doc)
            break;
        auto it = std::find_if(
            m_pageBoxes.begin(), m_pageBoxes.end(),
            [info](const OutputAreaPageDisplay* page) { return page->m_pageNumber == info->page; });
        if (it != m_pageBoxes.end())
            m_view->InvalidateViewRect((*it)->GetBoxRect(), false);
        break;
    }
    default:
        break;
    }
}

int OutputAreaDocDisplay::GetToolHit(int x, int y, RyRect* toolRect)
{
    if (!m_headerRect.PtInRect(QPoint(x, y)))
        return 0;
    if (toolRect)
        *toolRect = m_headerRect.Offset(0, -m_view->m_scrollPos);
    return 1;
}

QString OutputAreaDocDisplay::GetToolText(int tool)
{
    // Tool 1, the header, shows the document's full path.
    return tool == 1 ? m_doc->m_path : QString();
}

// --- Context menus -----------------------------------------------------------

unsigned OutputAreaDocDisplay::GetContextMenuId(int x, int y, void** data)
{
    const QPoint p(x, y);
    if (m_headerRect.PtInRect(p)) {
        *data = nullptr;
        return IDR_DOCUMENT_MENU;
    }
    // A quick bound from the first and last rows before asking each row.
    if (!m_expanded || m_pageBoxes.empty() || y < m_pageBoxes.front()->GetBoxRect().top ||
        y >= m_pageBoxes.back()->GetBoxRect().bottom)
        return 0;
    for (OutputAreaPageDisplay* page : m_pageBoxes) {
        if (const unsigned menu = page->GetContextMenuId(p)) {
            *data = page;
            return menu;
        }
    }
    return 0;
}

void OutputAreaDocDisplay::PrepareContextMenu(QMenu* popup, void* data)
{
    // The document menu: choosing all pages again needs a page left out.
    if (!data)
        EnableMenuItem(popup, ID_ADD_ALL_PAGES,
                       m_doc->GetSelectedPageCount() != m_doc->GetPageCount());
}

void OutputAreaDocDisplay::OnContextCommand(unsigned command, void* data)
{
    if (data) {
        // The row may have gone while the menu was open.
        auto* page = static_cast<OutputAreaPageDisplay*>(data);
        // Only a row still in m_pageBoxes gets the command.
        if (std::find(m_pageBoxes.begin(), m_pageBoxes.end(), page) != m_pageBoxes.end())
            page->OnContextCommand(command);
        return;
    }
    // SetPages may delete this box (no page left): nothing runs after it.
    switch (command) {
    case ID_REMOVE_DOCUMENT:
        // Posted to the view rather than removing the document here.
        OsPostMessage(m_view, g_msgRemoveDoc, reinterpret_cast<uintptr_t>(m_doc), 0);
        break;
    case ID_DESELECT_ALL_PAGES:
        m_doc->SetPages(PageRangeList());
        break;
    case ID_ADD_ALL_PAGES: {
        PageRangeList all;
        // Half-open, so a 10-page document gets {1, 11}, pages 1 to 10.
        all.Add(PageRange{1, m_doc->GetPageCount() + 1});
        m_doc->SetPages(all);
        break;
    }
    default:
        break;
    }
}
