#pragma once

#include "General/UI/ScrollCodes.h"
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
//                      wheel (only while the slider has the focus; otherwise
//                      the wheel goes on to the parent)
//   SB_PAGEUP/DOWN     Page Up/Down (Page Up towards the minimum) and clicks
//                      into the channel
//   SB_TOP/BOTTOM      Home and End
// Setting the position in code (SetPos) reports nothing.
class CTransparentSliderCtrl : public QSlider, public ScrollCodes
{
    Q_OBJECT

public:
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
    void wheelEvent(QWheelEvent* event) override;
    void OnCustomDraw(QPainter& painter);

private:
    void OnAction(int action);
    void OnReleased();

    QProxyStyle* m_style = nullptr;
};
