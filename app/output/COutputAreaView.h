#pragma once

#include "app/areas/CMergeAreaView.h"
#include "app/common/EventNotify.h"

#include <QBrush>

#include <cstdint>

// The output area: one OutputAreaDocDisplay for every document of the
// document list that is included and has chosen pages, in the list's order,
// kept in step through the events. Removes single pages when a page box posts
// "Folvane::RemovePage". Nothing can be dragged here and no box hovers.
class COutputAreaView : public CMergeAreaView, public EventNotify
{
    Q_OBJECT

public:
    // The view's control id inside its frame.
    static constexpr int kControlId = 10;

    explicit COutputAreaView(QWidget* parent = nullptr);
    ~COutputAreaView() override;

    // Puts a new, collapsed box for doc at the end (append) or right after
    // the box of the last document before doc in the list that has one (at
    // the front when none has), then relays out and repaints.
    void AddDocumentBox(CDoc* doc, bool append);

    void Notify(int event, void* data) override;

    // "Folvane::RemovePage": wParam the CDoc*, lParam the page from 1. Takes
    // the page out of the document's chosen pages; returns 0.
    intptr_t OnRemovePageMessage(uintptr_t wParam, intptr_t lParam);

    // The expand buttons sit on the header's grey, the other controls on the
    // rows' lighter grey; edits keep their default colours.
    std::optional<QBrush> GetBoxCtlColor(QWidget* control, BaseDisplayBox* box) override;
    // Black 9-point Arial on a transparent background for every box.
    void PaintContent(QPainter& dc) override;
    // Lays the boxes out one below the other and returns where the last ends.
    int ComputeContentHeight(RyRect area) override;

    // The view handles no commands of its own; false for every id.
    bool OnCmdMsg(unsigned id);

    // A document takes part in the output: included, with chosen pages.
    static bool Qualifies(const CDoc* doc);
    // A font height of `points` in pixels at `dpi`, rounded as MulDiv rounds.
    static int PointsToPixels(int points, int dpi);

    QBrush m_headerBrush;
    QBrush m_pageBrush;

protected:
    bool event(QEvent* event) override;
};
