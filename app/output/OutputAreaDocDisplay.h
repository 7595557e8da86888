#pragma once

#include "app/areas/BaseDisplayBox.h"
#include "app/areas/BoxImageButton.h"

#include "General/Util/RyRect.h"

#include <QPointer>

#include <vector>

class OutputAreaPageDisplay;

// The box of one document in the output area: a 31-pixel header with the
// expand button, the file name and the count of chosen pages ("%upg."), and,
// while expanded, one row per chosen page below it. Its controls have
// windows only while they can be seen. The box never deletes itself or its
// document: removals are posted to the view, page changes go through
// CDoc::SetPages, whose event reaches the box again.
class OutputAreaDocDisplay : public BaseDisplayBox
{
public:
    // Layout, x from the content rectangle's left edge (width W).
    static constexpr int kHeaderInset = 3;   // the header runs from 3 to W - 3
    static constexpr int kHeaderTop = 3;     // below the y the box is laid out at
    static constexpr int kHeaderHeight = 31; // so a collapsed box ends at y + 34
    static constexpr int kExpandButtonSize = 20;
    static constexpr int kExpandButtonLeft = 6; // right of the header's left edge
    static constexpr int kTextLeft = 32;        // texts from the header's left + 32
    static constexpr int kTextRightInset = 24;  // to its right - 24
    static constexpr int kNameCountGap = 5;
    static constexpr int kCountWidthFallback = 26;

    // Collapsed, with one page box per chosen page of `doc`.
    OutputAreaDocDisplay(CBaseAreaView* view, CDoc* doc);
    ~OutputAreaDocDisplay() override;

    // Places the box from y down in `area` (the content rectangle moved down
    // by the scroll offset, which is also the visible part) and returns the
    // y below the box. The controls are placed when a rectangle changed.
    int LayoutAt(int y, const RyRect* area);
    // Creates, moves or releases the expand button and, while expanded, the
    // rows' remove buttons, so that exactly the visible controls have windows.
    void PlaceControls(const RyRect* visible);

    void Paint(QPainter& graphics, const RyRect* clip) override;
    void OnControlClicked(int controlId) override;
    void PositionBox(const RyRect* visible) override;
    void InvalidateBox(const RyRect* visible) override;
    void OnEvent(int event, void* data) override;
    int GetToolHit(int x, int y, RyRect* toolRect) override;
    using BaseDisplayBox::GetToolText;
    QString GetToolText(int tool) override;
    unsigned GetContextMenuId(int x, int y, void** data) override;
    void PrepareContextMenu(QMenu* popup, void* data) override;
    void OnContextCommand(unsigned command, void* data) override;

    bool IsExpanded() const { return m_expanded; }
    const RyRect& GetHeaderRect() const { return m_headerRect; }
    const RyRect& GetPagesRect() const { return m_pagesRect; }
    const std::vector<OutputAreaPageDisplay*>& GetPageBoxes() const { return m_pageBoxes; }
    BoxImageButton* GetExpandButton() const { return m_expandButton.data(); }
    // The header's count text: the chosen pages with "%upg.".
    QString GetCountText() const;
    // The file name as the header shows it with `metrics`: cut at a word with
    // an ellipsis where it would reach the count. `nameRect` receives where
    // it is drawn and `countRect` where the count is (content coordinates).
    QString GetShownName(const QFontMetrics& metrics, RyRect* nameRect = nullptr,
                         RyRect* countRect = nullptr) const;

private:
    RyRect ExpandButtonRect() const;
    // Brings the page boxes in step with the document's chosen pages.
    void SyncPageBoxes();

    RyRect m_headerRect;
    RyRect m_pagesRect;
    QPointer<BoxImageButton> m_expandButton;
    std::vector<OutputAreaPageDisplay*> m_pageBoxes;
    bool m_expanded = false;
    bool m_controlsDirty = false;
};
