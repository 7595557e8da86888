/*
 * Keeps the output area's boxes in step with the document list: Notify turns document events into
 * adding, removing, updating or reordering OutputAreaDocDisplay boxes, keeping them in the list's
 * order. Each layout hands the visible part of the content to the boxes in turn, each starting
 * where the previous one ended. The RemovePage message posted by a page row comes back through
 * event(), is checked against the current document list and removes that page from the document's
 * chosen pages. Painting sets the shared font and colour before the base class paints the boxes.
 */
#include "app/output/COutputAreaView.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/GetControlId.h"
#include "app/output/OutputAreaDocDisplay.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "platform/os/OsWindowMessage.h"

#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

constexpr COLORREF kBackground = RyRGB(245, 245, 245);
constexpr COLORREF kHeaderControls = RyRGB(220, 220, 220);
constexpr COLORREF kPageControls = RyRGB(245, 245, 245);

} // namespace

COutputAreaView::COutputAreaView(QWidget* parent)
    : CMergeAreaView(parent), m_headerBrush(ColorFromRef(kHeaderControls)),
      m_pageBrush(ColorFromRef(kPageControls))
{
    m_backgroundBrush = QBrush(ColorFromRef(kBackground));
}

COutputAreaView::~COutputAreaView() = default;

// Rounds half up: 9 points at 100 dpi is (900 + 36) / 72 = 13, where plain division would give 12.
int COutputAreaView::PointsToPixels(int points, int dpi)
{
    return (points * dpi + 36) / 72;
}

bool COutputAreaView::Qualifies(const CDoc* doc)
{
    return doc->m_include && !doc->m_pages.IsEmpty();
}

void COutputAreaView::AddDocumentBox(CDoc* doc, bool append)
{
    auto* box = new OutputAreaDocDisplay(this, doc);
    size_t pos = m_boxes.size();
    // Notify's ADDED case appends; the include and pages cases insert at the document's place in
    // the list.
    if (!append) {
        // After the box of the last document before doc that has one.
        pos = 0;
        // Example: list A, B, C with boxes for A and C; adding B finds A's box at 0, sets pos to 1
        // and stops at B, giving A, B, C.
        for (CDoc* other : theApp.g_docs) {
            if (other == doc)
                break;
            const size_t found = FindBoxPosition(other);
            // FindBoxPosition returns m_boxes.size() for a document without a box, so such
            // documents leave pos unchanged.
            if (found != m_boxes.size())
                pos = found + 1;
        }
    }
    m_boxes.insert(m_boxes.begin() + static_cast<std::ptrdiff_t>(pos), box);
    RelayoutAndRedraw();
}

void COutputAreaView::Notify(int event, void* data)
{
    // For document events data is the CDoc*; the page events below pass data on to the boxes
    // unchanged.
    auto* doc = static_cast<CDoc*>(data);
    switch (event) {
    case EVENT_DOC_ADDED:
        if (Qualifies(doc))
            AddDocumentBox(doc, true);
        break;
    case EVENT_DOC_REMOVED:
        RemoveDocumentBox(doc);
        break;
    case EVENT_DOC_INCLUDE_CHANGED:
        // Only a change reaches here, and an excluded document has no box.
        if (Qualifies(doc))
            AddDocumentBox(doc, false);
        else
            RemoveDocumentBox(doc);
        break;
    case EVENT_DOC_PAGES_CHANGED:
        // Three outcomes: no pages left removes the box, an existing box syncs its rows, and a
        // document whose pages came back gets a new box.
        if (!Qualifies(doc))
            RemoveDocumentBox(doc);
        else if (BaseDisplayBox* box = FindBox(doc))
            box->OnEvent(EVENT_DOC_PAGES_CHANGED, nullptr);
        else
            AddDocumentBox(doc, false);
        break;
    case EVENT_PAGE_SIZE_CHANGED:
    case EVENT_PAGE_RETRIEVED:
        // A box may relayout the view, never add or remove one.
        for (size_t i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->OnEvent(event, data);
        break;
    case EVENT_DOC_ORDER_CHANGED:
        SyncBoxOrder();
        break;
    default:
        break;
    }
}

intptr_t COutputAreaView::OnRemovePageMessage(uintptr_t wParam, intptr_t lParam)
{
    // Posted, so the document may have been removed since.
    auto* doc = reinterpret_cast<CDoc*>(wParam);
    const auto& docs = theApp.g_docs;
    if (std::find(docs.begin(), docs.end(), doc) == docs.end())
        return 0;
    // Pages count from 1, and the upper bound keeps page + 1 within int32_t.
    if (lParam < 1 || lParam >= std::numeric_limits<int32_t>::max())
        return 0;
    const auto page = static_cast<int32_t>(lParam);
    // The range is half-open, so {page, page + 1} removes exactly that one page.
    doc->SetPages(doc->m_pages.Subtract(PageRange{page, page + 1}));
    return 0;
}

std::optional<QBrush> COutputAreaView::GetBoxCtlColor(QWidget* control, BaseDisplayBox* box)
{
    if (qobject_cast<QLineEdit*>(control))
        return std::nullopt;
    // The expand button is the only control compared here; remove buttons and other controls get
    // the lighter row brush.
    auto* docBox = dynamic_cast<OutputAreaDocDisplay*>(box);
    if (!docBox)
        return std::nullopt;
    if (docBox->GetExpandButton() &&
        GetControlId(docBox->GetExpandButton()) == GetControlId(control))
        return m_headerBrush;
    return m_pageBrush;
}

void COutputAreaView::PaintContent(QPainter& dc)
{
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(Qt::black);
    QFont font("Arial");
    font.setPixelSize(std::max(1, PointsToPixels(9, logicalDpiY())));
    dc.setFont(font);
    CMergeAreaView::PaintContent(dc);
}

int COutputAreaView::ComputeContentHeight(RyRect area)
{
    // The boxes are given the visible part of the content.
    int y = area.top;
    // Shifting by the scroll position turns the widget's area into content coordinates, which is
    // what the boxes compare against.
    const RyRect visible = area.Offset(0, m_scrollPos);
    for (BaseDisplayBox* box : m_boxes)
        y = static_cast<OutputAreaDocDisplay*>(box)->LayoutAt(y, &visible);
    return y;
}

bool COutputAreaView::OnCmdMsg(unsigned)
{
    return false;
}

bool COutputAreaView::event(QEvent* event)
{
    if (static_cast<int>(event->type()) == g_msgRemovePage) {
        auto* message = static_cast<OsMessageEvent*>(event);
        // Returning true keeps the registered message from reaching the base class.
        message->setResult(OnRemovePageMessage(message->wParam(), message->lParam()));
        return true;
    }
    return CMergeAreaView::event(event);
}
