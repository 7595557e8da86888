#include "app/areas/CMergeAreaView.h"

#include "app/areas/BaseDisplayBox.h"
#include "app/common/RegisteredMessages.h"
#include "app/startup/CFolvaneApp.h"

#include "platform/os/OsWindowMessage.h"

#include <algorithm>

CMergeAreaView::CMergeAreaView(QWidget* parent) : CBaseAreaView(parent) {}

CMergeAreaView::~CMergeAreaView() = default;

void CMergeAreaView::MoveDocument(CDoc* doc, CDoc* after)
{
    theApp.MoveDocument(doc, after);
}

void CMergeAreaView::OnLButtonUp(unsigned flags, const QPoint& point)
{
    // A click into an empty area is the way to the first document.
    if (theApp.g_docs.empty())
        theApp.OnAddFile();
    CBaseAreaView::OnLButtonUp(flags, point);
}

void CMergeAreaView::SyncBoxOrder()
{
    // 1. Each document's first box, in the list's order.
    std::vector<BaseDisplayBox*> ordered;
    ordered.reserve(m_boxes.size());
    for (CDoc* doc : theApp.g_docs) {
        auto it = std::find_if(m_boxes.begin(), m_boxes.end(),
                               [doc](const BaseDisplayBox* box) { return box->m_doc == doc; });
        if (it == m_boxes.end())
            continue;
        ordered.push_back(*it);
        m_boxes.erase(it);
    }
    // 2. A box whose document left the list without its removal event would
    // be lost otherwise: it keeps its place at the end.
    ordered.insert(ordered.end(), m_boxes.begin(), m_boxes.end());
    m_boxes.swap(ordered);
    // 3.
    RelayoutAndRedraw();
}

intptr_t CMergeAreaView::OnRemoveDocMessage(uintptr_t wParam, intptr_t)
{
    theApp.RemoveDocument(reinterpret_cast<CDoc*>(wParam));
    return 0;
}

bool CMergeAreaView::event(QEvent* event)
{
    if (static_cast<int>(event->type()) == g_msgRemoveDoc) {
        auto* message = static_cast<OsMessageEvent*>(event);
        message->setResult(OnRemoveDocMessage(message->wParam(), message->lParam()));
        return true;
    }
    return CBaseAreaView::event(event);
}
