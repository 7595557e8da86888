#pragma once

#include "app/areas/CBaseAreaView.h"

#include <cstdint>

// The area view bound to the application's document list: moves documents in
// the list, keeps its boxes in the list's order, removes a document when one
// of its boxes posts "Folvane::RemoveDoc", and runs Add File on a click while
// no document is open. The views never own documents.
class CMergeAreaView : public CBaseAreaView
{
    Q_OBJECT

public:
    explicit CMergeAreaView(QWidget* parent = nullptr);
    ~CMergeAreaView() override;

    // Puts doc right after `after` in the document list (at the front when
    // after is null or not found), through the application object.
    void MoveDocument(CDoc* doc, CDoc* after) override;
    // With no document open, Add File runs first; then the view's own
    // button-up handling (the end of any drag).
    void OnLButtonUp(unsigned flags, const QPoint& point) override;
    // Reorders m_boxes to follow the document list, then relays out and
    // repaints.
    virtual void SyncBoxOrder();

    // "Folvane::RemoveDoc": wParam the CDoc* to remove, lParam 0. Returns 0.
    intptr_t OnRemoveDocMessage(uintptr_t wParam, intptr_t lParam);

protected:
    bool event(QEvent* event) override;
};
