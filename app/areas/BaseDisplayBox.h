#pragma once

#include "General/Util/RyRect.h"

#include <QCursor>
#include <QPointer>
#include <QString>

#include <optional>

class CBaseAreaView;
class CDoc;
class BoxImageButton;
class QLineEdit;
class QMenu;
class QPainter;
class QWidget;

// The box of one document inside an area view. The view owns the box, lays
// it out, paints it and routes to it what happens on the window. Every
// coordinate a box receives or keeps is in the view's content coordinates
// (client y + m_view->m_scrollPos), except tool rectangles, which are client
// coordinates. A box never deletes itself or its document: it posts its
// removal to the view.
class BaseDisplayBox
{
public:
    BaseDisplayBox(CBaseAreaView* view, CDoc* doc);
    virtual ~BaseDisplayBox();
    BaseDisplayBox(const BaseDisplayBox&) = delete;
    BaseDisplayBox& operator=(const BaseDisplayBox&) = delete;

    // Creates an image button as a child of the view under a control id of
    // the view's registry. With sizeToContent the button keeps rect's top-left
    // corner and takes the size of its image; otherwise it takes rect. A
    // non-zero tooltipId names the button's own tip in the string table.
    // False when the button could not be created.
    virtual bool CreateImageButton(QPointer<BoxImageButton>& button, const RyRect* rect,
                                   int imageIndex, COLORREF faceColor, unsigned tooltipId,
                                   bool sizeToContent);
    // Creates a one-line edit as a child of the view under a control id of
    // the view's registry, at rect (client coordinates), with the text and a
    // limit of maxLength characters. Its text changes and its loss of focus
    // reach OnControlChanged and OnControlKillFocus.
    virtual bool CreateTextControl(QPointer<QLineEdit>& edit, const RyRect* rect,
                                   const QString& text, int maxLength);

    // Draws the box; the painter is in content coordinates, clipBox is the
    // part to be drawn.
    virtual void Paint(QPainter& graphics, const RyRect* clipBox) = 0;

    // Notifications of the box's registered child controls, by control id.
    virtual void OnControlClicked(int controlId);
    virtual void OnControlChanged(int controlId);
    virtual void OnControlKillFocus(int controlId);

    // The view's visible rectangle changed (scrolling): create the child
    // controls that came into view, destroy those that left it.
    virtual void PositionBox(const RyRect* visibleRect) = 0;
    // Invalidates the box's area through the view.
    virtual void InvalidateBox(const RyRect* visibleRect) = 0;

    // An event code with its data, passed on by the view.
    virtual void OnEvent(int event, void* data);

    // Tooltips: a non-zero tool id for a point of the box, with the tool's
    // rectangle in client coordinates; then the text of that id.
    virtual int GetToolHit(int x, int y, RyRect* toolRect);
    virtual QString GetToolText(int toolId);
    // The tip of one of the box's child controls that carries no tip of its
    // own. (A subclass that overrides one GetToolText adds
    // `using BaseDisplayBox::GetToolText;`.)
    virtual QString GetToolText(QWidget* control);

    // Context menus: the menu id for a point (0 for none) with an opaque
    // value the box hands itself; the popup before it is shown; the chosen
    // command.
    virtual unsigned GetContextMenuId(int x, int y, void** data);
    virtual void PrepareContextMenu(QMenu* popup, void* data);
    virtual void OnContextCommand(unsigned command, void* data);

    // Hover: whether the point is on the box, then the new hover state with
    // the cursor to show (none: the view's cursor stays).
    virtual bool HitTest(int x, int y);
    virtual std::optional<QCursor> SetHover(bool hovered, const RyRect* visibleRect);

    // Compared by pointer only; not owned.
    CDoc* m_doc = nullptr;
    // The owner, on which the box's child controls live.
    CBaseAreaView* m_view = nullptr;
};
