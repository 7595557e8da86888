#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The drag image of an area view, as a child widget of its viewport that
// covers just the image and stays above every other child (the box controls
// too, also those created during the drag), so the controls never paint over
// it. It takes no mouse input, no focus and no tooltip: the viewport and its
// controls below it receive them as if it were not there. Hidden while no
// image is shown.
//
// Only the image's own rectangle is repainted when it moves, appears or goes
// (with whatever lies below it); the viewport clips it at its edges.
class DragImageOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit DragImageOverlay(QWidget* viewport);

    // Shows `image` with its top-left corner at `topLeft` (viewport
    // coordinates); a null image hides the overlay.
    void Place(const QImage& image, const QPoint& topLeft);
    // Back on top of its siblings after a new child joined the viewport.
    void KeepOnTop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
