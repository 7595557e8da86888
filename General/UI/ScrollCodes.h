#pragma once

// The codes by which scroll bars and track bars report a move, as the
// desktop numbers them. A class that reports or takes them derives from
// ScrollCodes to name them as its own (CTransparentSliderCtrl::SB_TOP).
struct ScrollCodes
{
    enum : int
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
};
