#pragma once

#include "app/common/EventNotify.h"
#include "app/frame/CBaseCommandsWnd.h"

#include <QPointer>

class CPictureStatic;
class CTransparentSliderCtrl;

// The application's command bar, the 72-pixel strip across the top of the
// client window: the logo, then Add File, Add Folder and Clear All; the
// thumbnail-size slider between a small and a large picture in the middle;
// Save Merged centred above the output area (the rightmost 220 pixels); the
// help button in the top-right corner. Controls that do not fit hide: first
// the middle row as a whole, then the left buttons from the right (Clear All
// first); Save Merged when its centred left edge would pass the logo.
//
// The slider commits a new thumbnail size (position x 10) when the user lets
// go of the thumb, or at once for keys and clicks, and then tells every
// window through EVENT_PAGE_SIZE_CHANGED. Events reaching the bar are
// ignored.
class CCommandsWnd : public CBaseCommandsWnd, public EventNotify
{
    Q_OBJECT

public:
    enum : unsigned
    {
        IDB_COMMAND_BAR_BACKGROUND = 311,
        IDB_LOGO = 313,
        IDB_ADD_FILE = 315,
        IDB_ADD_FOLDER = 316,
        IDB_CLEAR_ALL = 317,
        IDB_SAVE_MERGED = 318,
        IDB_SMALL_PICTURE = 319,
        IDB_LARGE_PICTURE = 320,
        IDB_HELP = 321,
        IDB_TOOLTIP_INFO = 330,
    };
    enum
    {
        IDC_SIZE_SLIDER = 10,
        IDC_LARGE_PICTURE = 11,
        IDC_SMALL_PICTURE = 12,
    };
    static constexpr int kBarHeight = 72;
    // Save Merged's slot: the width of the output area below it.
    static constexpr int kSaveSlotWidth = 220;
    static constexpr int kSliderWidth = 100;
    static constexpr int kSliderHeight = 24;
    static constexpr int kSliderMin = 8;
    static constexpr int kSliderMax = 32;

    explicit CCommandsWnd(QWidget* parent = nullptr);
    ~CCommandsWnd() override;

    void Notify(int event, void* data) override;

    // The slider's report (a track-bar code and the thumb's position).
    void OnHScroll(int code, int position, QWidget* scrollBar);

    QPointer<QToolButton> m_addFileButton;
    QPointer<QToolButton> m_addFolderButton;
    QPointer<QToolButton> m_clearAllButton;
    QPointer<QToolButton> m_saveMergedButton;
    QPointer<CTransparentSliderCtrl> m_slider;
    QPointer<CPictureStatic> m_smallPicture;
    QPointer<CPictureStatic> m_largePicture;

protected:
    void resizeEvent(QResizeEvent* event) override;

    void PreCreateWindow();
    int OnCreate();
    void OnSize(int cx, int cy);
};
