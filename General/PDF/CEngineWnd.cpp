/*
 * Keeps a window's life as a flag and a QObject parent: Create succeeds once, on a parent that is
 * a live engine window or any other object, and DestroyWindow clears the flag before running both
 * hooks.
 */
#include "General/PDF/CEngineWnd.h"

CEngineWnd::CEngineWnd() = default;

CEngineWnd::~CEngineWnd()
{
    // Window objects made on this one belong to their makers.
    const QObjectList kids = children();
    for (QObject* child : kids)
        if (dynamic_cast<CEngineWnd*>(child))
            child->setParent(nullptr);
}

bool CEngineWnd::Create(QObject* parent, const QRect& rect, int id, bool visible)
{
    if (m_created || !parent)
        return false;
    if (auto* parentWnd = dynamic_cast<CEngineWnd*>(parent); parentWnd && !parentWnd->IsWindow())
        return false;
    setParent(parent);
    m_rect = rect;
    m_id = id;
    m_visible = visible;
    m_created = true;
    return true;
}

bool CEngineWnd::DestroyWindow()
{
    if (!m_created)
        return false;
    // Cleared first, so IsWindow is already false within both hooks.
    m_created = false;
    OnDestroy();
    PostNcDestroy();
    return true;
}
