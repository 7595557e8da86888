#pragma once

#include "app/areas/BoxImageButton.h"
#include "app/areas/PageDisplayBox.h"

#include "General/Util/RyRect.h"

#include <QPoint>
#include <QPointer>

class OutputAreaDocDisplay;
class QPainter;

// One chosen page in an expanded output document box: a row with the page's
// thumbnail centred in the image column, the caption "Page: %d" below it and
// a remove button at the row's right end. Owned by its document box, which
// lays it out, paints it and routes clicks and menus to it. Rectangles are in
// the view's content coordinates.
class OutputAreaPageDisplay : public PageDisplayBox
{
public:
    // Layout, x from the content rectangle's left edge (width W).
    static constexpr int kRowLeft = 20;          // rows run from 20 to W - 24
    static constexpr int kRowRightInset = 24;    //
    static constexpr int kImageColumnInset = 56; // the image column is W - 56 wide
    static constexpr int kImageLeft = 26;        // 6 right of the row's left edge
    static constexpr int kImageTop = 6;          // below the row's top
    static constexpr int kRowExtra = 28;         // row height = image height + 28
    static constexpr int kCaptionHeight = 20;    // directly below the image
    static constexpr int kRowGap = 6;            // between rows and after the last
    // The remove button: from the row's right - 26 to right - 3, from the
    // image's bottom + 2 to the row's bottom.
    static constexpr int kRemoveLeftInset = 26;
    static constexpr int kRemoveRightInset = 3;
    static constexpr int kRemoveTopGap = 2;

    OutputAreaPageDisplay(int page, OutputAreaDocDisplay* owner);
    ~OutputAreaPageDisplay() override;

    // Empties the row, so that the next layout computes it anew.
    void ResetPosition() override;
    const QImage* GetBitmap(bool renderNow) override;

    // Places the row at y in `area` (the content rectangle moved down by the
    // scroll offset) and returns the row's bottom. A row laid out for this
    // width before is only moved, without asking for the page's ratio.
    // Example: W 220, thumbnail size 100, a page twice as high as wide gives
    // the row (20, y, 196, y + 128) and the image (83, y + 6) 50 x 100.
    int LayoutAt(int y, const RyRect* area);
    void Paint(QPainter& graphics, const RyRect* clip);

    // Creates, moves or releases the remove button so that it has a window
    // exactly while it meets `visible`; lets the stretched copy of the page go
    // once the row is out of `visible`.
    void PlaceRemoveButton(const RyRect* visible);
    void HideRemoveButton();

    // When controlId is the remove button's: posts the page's removal to the
    // view and answers true.
    bool OnButtonClicked(int controlId);
    // 328 (the page menu) for a point in the row, else 0.
    unsigned GetContextMenuId(const QPoint& p) const;
    // "Remove page" posts the page's removal; other commands are ignored.
    void OnContextCommand(unsigned command);

    const RyRect& GetBoxRect() const { return m_boxRect; }
    const RyRect& GetImageRect() const { return m_imageRect; }
    BoxImageButton* GetRemoveButton() const { return m_removeButton.data(); }

private:
    void PostRemovePage();

    OutputAreaDocDisplay* m_owner;
    RyRect m_boxRect;
    RyRect m_imageRect;
    QPointer<BoxImageButton> m_removeButton;
};
