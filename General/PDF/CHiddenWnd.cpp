/*
 * Frees the host's slot once, from OnDestroy or the destructor, whichever runs first.
 */
#include "General/PDF/CHiddenWnd.h"

#include "General/PDF/PDFInstanceManager.h"

CHiddenWnd::CHiddenWnd(PDFInstanceManager* manager, int slot) : m_manager(manager), m_slot(slot) {}

CHiddenWnd::~CHiddenWnd()
{
    FreeSlot();
}

void CHiddenWnd::Destroy()
{
    if (!DestroyWindow())
        delete this;
}

void CHiddenWnd::OnDestroy()
{
    FreeSlot();
}

void CHiddenWnd::PostNcDestroy()
{
    delete this;
}

void CHiddenWnd::FreeSlot()
{
    if (m_manager)
        m_manager->FreeHostSlot(this);
    // Cleared so the destructor's call after OnDestroy does nothing.
    m_manager = nullptr;
}
