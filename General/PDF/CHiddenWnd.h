#pragma once

#include "General/PDF/CEngineWnd.h"

class PDFInstanceManager;

// The invisible child window of the main window that hosts one viewer's
// window. It sits in one slot of its manager's host list (control id
// 130 + slot) and owns itself: destroying it frees its slot and deletes the
// object. It is also a QObject child of the main window object, so the main
// window's end takes it along, freeing the slot the same way.
class CHiddenWnd : public CEngineWnd
{
public:
    CHiddenWnd(PDFInstanceManager* manager, int slot);
    ~CHiddenWnd() override;

    // Destroys the window and deletes this object, also when its creation
    // failed, so a failed host does not hold its slot for good.
    void Destroy();

    int GetSlot() const { return m_slot; }

protected:
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    friend class PDFInstanceManager;
    void FreeSlot();

    PDFInstanceManager* m_manager;
    int m_slot;
};
