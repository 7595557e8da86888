#pragma once

#include <QObject>
#include <QRect>

// A window of the page engine that needs no real window: the viewer library
// only takes an opaque window pointer, and this library links no widgets. It
// keeps what the engine relies on of a child window: creation on a parent,
// a control id, a rectangle, visibility and destruction.
//
// The parent relation is the QObject one, so a prompt over a window object
// finds the main window above it. An engine window never deletes the window
// objects made on it, though: they belong to their makers, and when it ends
// first they lose their parent and count as destroyed with it. (A window
// object whose parent is the main window is deleted with it, as a hidden
// host is meant to be.)
class CEngineWnd : public QObject
{
public:
    CEngineWnd();
    ~CEngineWnd() override;

    // Makes this a child window of `parent`. A child window needs a parent
    // that is a window: false without one (or on a window object that is no
    // window), and false when this is a window already.
    bool Create(QObject* parent, const QRect& rect, int id, bool visible);
    // Ends the window; false when it is none. OnDestroy runs, then
    // PostNcDestroy.
    bool DestroyWindow();

    bool IsWindow() const { return m_created && parent() != nullptr; }
    // The opaque window handle handed to the viewer library; null while this
    // is no window.
    void* GetSafeHwnd() const { return IsWindow() ? const_cast<CEngineWnd*>(this) : nullptr; }
    int GetDlgCtrlID() const { return m_id; }
    QObject* GetParentWnd() const { return IsWindow() ? parent() : nullptr; }
    QRect GetRect() const { return m_rect; }
    bool IsVisible() const { return IsWindow() && m_visible; }

protected:
    // The window is being destroyed.
    virtual void OnDestroy() {}
    // The window is gone; a window object that owns itself deletes itself
    // here.
    virtual void PostNcDestroy() {}

    int m_id = 0;

private:
    QRect m_rect;
    bool m_visible = false;
    bool m_created = false;
};
