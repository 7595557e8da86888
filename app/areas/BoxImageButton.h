#pragma once

#include "General/Util/RyRect.h"

#include <QImage>
#include <QToolButton>

// The image button of the display boxes: flat, without focus frame, filled
// with its face colour and showing one of the shared box images centred. The
// image is borrowed (g_boxImages) and may be null; the button then shows its
// face only and still clicks.
class BoxImageButton : public QToolButton
{
    Q_OBJECT

public:
    explicit BoxImageButton(QWidget* parent = nullptr);

    void SetFaceColor(COLORREF color, bool redraw = true);
    COLORREF GetFaceColor() const { return m_faceColor; }
    // Not owned; must outlive the button.
    void SetImage(const QImage* image);
    const QImage* GetImage() const { return m_image; }

    // The image's size plus a frame of kMargin pixels on each side (a 16 x 16
    // size when there is no image).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Resizes the button to sizeHint, keeping its top-left corner.
    void SizeToContent();

    static constexpr int kMargin = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_faceColor = RyRGB(240, 240, 240);
    const QImage* m_image = nullptr;
};
