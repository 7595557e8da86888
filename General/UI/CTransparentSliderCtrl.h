#pragma once

#include "General/Util/RyRect.h"

#include <QSlider>

class QProxyStyle;

// A horizontal track bar that draws itself over whatever its parent painted
// beneath it: a sunken channel and a push-button thumb, nothing else (no
// ticks, no face-coloured background, no focus frame). A disabled slider
// draws an inactive thumb. Qt composes a child that fills no background over
// its parent's painting, so the parent's picture under the slider is always
// the current one.
//
// User moves are reported as the desktop's track-bar codes through HScroll,
// the thumb position being GetPos() at that moment:
//   SB_THUMBTRACK      while the thumb is dragged
//   SB_THUMBPOSITION   when a dragged thumb is released, then SB_ENDSCROLL
//   SB_LINEUP/DOWN     arrow keys (Left and Up towards the minimum) and the
//                      wheel
//   SB_PAGEUP/DOWN     Page Up/Down (Page Up towards the minimum) and clicks
//                      into the channel
//   SB_TOP/BOTTOM      Home and End
// Setting the position in code (SetPos) reports nothing.
class CTransparentSliderCtrl : public QSlider
{
    Q_OBJECT

public:
    enum ScrollCode
    {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8,
    };

    explicit CTransparentSliderCtrl(QWidget* parent = nullptr);
    ~CTransparentSliderCtrl() override;

    // The range; the page size follows as a fifth of it (at least 1).
    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    // Where the thumb is now, also while it is dragged.
    int GetPos() const { return sliderPosition(); }

    // In client coordinates.
    RyRect GetChannelRect() const;
    RyRect GetThumbRect() const;

    // The thumb's size and the margin at each end of the channel.
    static constexpr int kThumbWidth = 11;
    static constexpr int kThumbMaxHeight = 18;
    static constexpr int kChannelMargin = kThumbWidth / 2 + 3;

signals:
    void HScroll(int code, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void OnCustomDraw(QPainter& painter);

private:
    void OnAction(int action);
    void OnReleased();

    QProxyStyle* m_style = nullptr;
};
