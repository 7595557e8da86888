/*
 * Builds and lays out the command bar. The constructor loads the bar's pictures in
 * PreCreateWindow, then makes the buttons, help menu, slider and the slider's two pictures in
 * OnCreate. Every resize reruns OnSize, which places the help button first, then Save Merged from
 * the right edge, then the left buttons from the logo, and gives the slider row whatever lies
 * between. The slider position maps to a thumbnail size in steps of ten; a committed change is
 * stored and then reported to the main window.
 */
#include "app/frame/CCommandsWnd.h"

#include "app/areas/DisplayBoxGlobals.h"
#include "app/startup/CFolvaneApp.h"

#include "General/UI/CPictureStatic.h"
#include "General/UI/CTransparentSliderCtrl.h"
#include "General/UI/ControlId.h"

#include "app/common/ContextMenu.h"
#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/ResourceImages.h"

#include <QMenu>
#include <QResizeEvent>

CCommandsWnd::CCommandsWnd(QWidget* parent) : CBaseCommandsWnd(parent)
{
    // Resources first, then the child controls; both run inside the constructor, so the bar is
    // complete once it is constructed.
    PreCreateWindow();
    OnCreate();
}

CCommandsWnd::~CCommandsWnd() = default;

void CCommandsWnd::PreCreateWindow()
{
    m_background = LoadBitmapResource(IDB_COMMAND_BAR_BACKGROUND);
    m_logo.LoadFromResource(IDB_LOGO);
    m_toolTip.SetImage(IDB_TOOLTIP_INFO);
}

int CCommandsWnd::OnCreate()
{
    // (b) The buttons, in this order.
    CreateImageButton(m_addFileButton, IDS_ADD_FILE, ID_ADD_FILE, IDB_ADD_FILE);
    CreateImageButton(m_addFolderButton, IDS_ADD_FOLDER, ID_ADD_FOLDER, IDB_ADD_FOLDER);
    CreateImageButton(m_clearAllButton, IDS_CLEAR_ALL, ID_EDIT_CLEAR, IDB_CLEAR_ALL);
    CreateImageButton(m_saveMergedButton, IDS_SAVE_MERGED, ID_FILE_SAVE, IDB_SAVE_MERGED);
    CreateImageButton(m_helpButton, 0, ID_HELP, IDB_HELP);

    // (c) The help menu.
    m_helpMenu = LoadPopupMenu(IDR_HELP_MENU, 0, this);

    // (d) The slider, hidden until the first layout places it.
    m_slider = new CTransparentSliderCtrl(this);
    SetDlgCtrlID(m_slider, IDC_SIZE_SLIDER);
    m_slider->hide();
    m_slider->SetRange(kSliderMin, kSliderMax);
    // The slider works in tenths of the thumbnail size, with integer division: a size of 160 gives
    // position 16, inside the 8..32 range.
    m_slider->SetPos(g_thumbnailSize / 10);
    connect(m_slider, &CTransparentSliderCtrl::HScroll, this,
            [this](int code, int position) { OnHScroll(code, position, m_slider); });

    // (e), (f) The pictures beside it.
    m_largePicture = new CPictureStatic(this);
    SetDlgCtrlID(m_largePicture, IDC_LARGE_PICTURE);
    m_largePicture->LoadPicture(IDB_LARGE_PICTURE);
    m_smallPicture = new CPictureStatic(this);
    SetDlgCtrlID(m_smallPicture, IDC_SMALL_PICTURE);
    m_smallPicture->LoadPicture(IDB_SMALL_PICTURE);
    return 0;
}

// The bar reacts to no event.
void CCommandsWnd::Notify(int, void*) {}

void CCommandsWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

void CCommandsWnd::OnSize(int cx, int cy)
{
    // 1. The help button in the top-right corner.
    LayoutHelpButton(cx, cy);

    // 2. Nothing passes the logo.
    const int logoWidth = m_logo.GetSize().width();
    // The left buttons start here, and Save Merged is placed with it as its left limit.
    const int leftLimit = logoWidth + 6;

    // 3. Save Merged centred over the output area.
    int x = cx;
    // x starts at the right edge and comes back as the position where Save Merged was placed. That
    // value less 3 bounds everything else, so Save Merged must be placed before the left buttons
    // and the row.
    PlaceRightToLeft(m_saveMergedButton, kSaveSlotWidth, leftLimit, &x, cy, IDS_TIP_SAVE_MERGED);
    const int rightLimit = x - 3;

    // 4. The left buttons, 3 pixels apart.
    x = leftLimit;
    // Each call moves x past the button it placed, and the += 3 steps add the gaps, so the order
    // here is the order on screen.
    PlaceLeftToRight(m_addFileButton, &x, rightLimit, cy, IDS_TIP_ADD_FILE);
    x += 3;
    PlaceLeftToRight(m_addFolderButton, &x, rightLimit, cy, IDS_TIP_ADD_FOLDER);
    x += 3;
    PlaceLeftToRight(m_clearAllButton, &x, rightLimit, cy, IDS_TIP_CLEAR_ALL);
    x += 3;

    // 5. The slider between its pictures, in what is left.
    std::vector<RowItem> row;
    // The QPointers may be null, and then the item takes no space.
    row.push_back({m_smallPicture, m_smallPicture ? m_smallPicture->m_width : 0,
                   m_smallPicture ? m_smallPicture->m_height : 0});
    row.push_back({m_slider, kSliderWidth, kSliderHeight});
    row.push_back({m_largePicture, m_largePicture ? m_largePicture->m_width : 0,
                   m_largePicture ? m_largePicture->m_height : 0});
    LayoutCentredRow(row, x, rightLimit, cy / 2);
}

void CCommandsWnd::OnHScroll(int code, int position, QWidget* scrollBar)
{
    // Reports from any other control, or after the slider is gone, are dropped.
    if (!m_slider || scrollBar != m_slider)
        return;
    // The size does not follow the thumb while it is dragged.
    if (code == CTransparentSliderCtrl::SB_THUMBTRACK)
        return;
    // Only SB_THUMBPOSITION carries the released thumb's position; keys and clicks read the slider
    // itself. For example, position 12 gives size 120.
    const int pos =
        code == CTransparentSliderCtrl::SB_THUMBPOSITION ? position : m_slider->GetPos();
    const int size = pos * 10;
    // An unchanged size sends no event.
    if (size == g_thumbnailSize)
        return;
    // The size is set before the event goes out.
    SetThumbnailSize(size);
    NotifyMainWindow(EVENT_PAGE_SIZE_CHANGED, nullptr);
}
