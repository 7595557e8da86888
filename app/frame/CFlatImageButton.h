#pragma once

#include <QToolButton>

// The command bar's image button: a picture with its caption beside it on a
// transparent face, flat until the pointer is over it (a light raised edge)
// or it is held down (a sunken edge, the content one pixel lower right), so
// the bar's dark background and the white caption stay as they are.
class CFlatImageButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int kMargin = 4;
    static constexpr int kSpacing = 4;

    explicit CFlatImageButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
