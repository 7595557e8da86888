#include "app/output/OutputAreaPageDisplay.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/CBaseAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/GetControlId.h"
#include "app/output/OutputAreaDocDisplay.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"

#include "platform/os/OsWindowMessage.h"
#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr COLORREF kRowFill = RyRGB(245, 245, 245);
constexpr COLORREF kFrameColor = RyRGB(51, 51, 51);
constexpr COLORREF kRemoveFace = RyRGB(245, 245, 245);

// A width no page ratio can push the image past; keeps the conversion to
// int defined for degenerate page boxes.
constexpr double kMaxImageWidth = 1e9;

} // namespace

OutputAreaPageDisplay::OutputAreaPageDisplay(int page, OutputAreaDocDisplay* owner)
    : PageDisplayBox(page), m_owner(owner)
{}

OutputAreaPageDisplay::~OutputAreaPageDisplay()
{
    // Its registry slot is the owner's business (HideRemoveButton, or the
    // view's removal of the whole box).
    if (m_removeButton) {
        m_removeButton->hide();
        m_removeButton->deleteLater();
    }
}

void OutputAreaPageDisplay::ResetPosition()
{
    m_boxRect = RyRect();
}

const QImage* OutputAreaPageDisplay::GetBitmap(bool renderNow)
{
    return m_owner->m_doc->GetPageBitmap(m_pageNumber, renderNow);
}

int OutputAreaPageDisplay::LayoutAt(int y, const RyRect* area)
{
    const int width = area->Width();
    const int rowLeft = area->left + kRowLeft;
    const int rowRight = area->right - kRowRightInset;

    // 1. Same width as before: the row only moves.
    if (!m_boxRect.IsRectEmpty() && m_boxRect.Width() == rowRight - rowLeft) {
        const int dy = y - m_boxRect.top;
        m_boxRect.OffsetRect(0, dy);
        m_imageRect.OffsetRect(0, dy);
        return m_boxRect.bottom;
    }

    // 2.-4. The image fills the cell's height, unless the page is too wide
    // for the image column; then it takes the column's width.
    const int avail = width - kImageColumnInset;
    const int cell = g_thumbnailSize;
    const double ratio = m_owner->m_doc->GetPageRatio(m_pageNumber);
    int h = cell;
    int w = ratio > 0 ? static_cast<int>(std::min(cell * ratio, kMaxImageWidth))
                      : std::max(avail, cell);
    if (w > avail) {
        h = avail > 0 ? static_cast<int>(cell * (static_cast<double>(avail) / w)) : 0;
        w = std::max(avail, 0);
    }

    // 5. The image is centred in the column.
    m_boxRect = RyRect(rowLeft, y, rowRight, y + kRowExtra + h);
    const int imageLeft = area->left + kImageLeft + (avail - w) / 2;
    m_imageRect = RyRect(imageLeft, y + kImageTop, imageLeft + w, y + kImageTop + h);
    return m_boxRect.bottom;
}

void OutputAreaPageDisplay::Paint(QPainter& graphics, const RyRect* clip)
{
    if (!m_boxRect.Intersects(*clip))
        return;
    graphics.fillRect(m_boxRect.Intersected(*clip).ToQRect(), ColorFromRef(kRowFill));

    DrawPageImage(graphics, m_imageRect);

    // The frame stands one pixel off the image: a 1-pixel outline of the
    // rectangle one larger on every side.
    graphics.setPen(QPen(ColorFromRef(kFrameColor), 1));
    graphics.setBrush(Qt::NoBrush);
    graphics.drawRect(QRect(m_imageRect.left - 1, m_imageRect.top - 1, m_imageRect.Width() + 2,
                            m_imageRect.Height() + 2));

    QString caption = LoadResString(IDS_PAGE_CAPTION);
    caption.replace(QLatin1String("%d"), QString::number(m_pageNumber));
    graphics.setPen(Qt::black);
    graphics.drawText(
        QRect(m_imageRect.left, m_imageRect.bottom, m_imageRect.Width(), kCaptionHeight),
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void OutputAreaPageDisplay::PlaceRemoveButton(const RyRect* visible)
{
    if (!m_boxRect.Intersects(*visible))
        ReleaseStretchedCopy();
    if (m_imageRect.IsRectEmpty())
        return;
    CBaseAreaView* view = m_owner->m_view;
    const RyRect rect(m_boxRect.right - kRemoveLeftInset, m_imageRect.bottom + kRemoveTopGap,
                      m_boxRect.right - kRemoveRightInset, m_boxRect.bottom);
    if (!rect.Intersects(*visible)) {
        HideRemoveButton();
        return;
    }
    const RyRect client = rect.Offset(0, -view->m_scrollPos);
    if (m_removeButton) {
        m_removeButton->setGeometry(client.ToQRect());
        return;
    }
    m_owner->CreateImageButton(m_removeButton, &client, BOX_IMAGE_REMOVE, kRemoveFace,
                               IDS_REMOVE_PAGE_TIP, false);
}

void OutputAreaPageDisplay::HideRemoveButton()
{
    if (m_removeButton)
        m_owner->m_view->UnregisterControl(m_removeButton);
}

bool OutputAreaPageDisplay::OnButtonClicked(int controlId)
{
    if (!m_removeButton || GetControlId(m_removeButton) != controlId)
        return false;
    PostRemovePage();
    return true;
}

unsigned OutputAreaPageDisplay::GetContextMenuId(const QPoint& p) const
{
    return m_boxRect.PtInRect(p) ? static_cast<unsigned>(IDR_OUTPUT_PAGE_MENU) : 0u;
}

void OutputAreaPageDisplay::OnContextCommand(unsigned command)
{
    if (command == ID_REMOVE_PAGE)
        PostRemovePage();
}

void OutputAreaPageDisplay::PostRemovePage()
{
    // Posted: this box goes with the page, after its own handler returned.
    OsPostMessage(m_owner->m_view, g_msgRemovePage, reinterpret_cast<uintptr_t>(m_owner->m_doc),
                  m_pageNumber);
}
