#pragma once

#include "General/Util/RyRect.h"

#include <QImage>
#include <QString>
#include <QWidget>

// A static control that shows one picture of the program's resources at its
// natural size: the bitmap of the id when there is one, otherwise its PNG.
// It erases nothing, so transparent parts of a PNG show what the parent
// painted beneath. Over a bitmap it can show a short text (SetWindowText),
// wrapped at word boundaries; over a PNG the text shows nowhere.
//
//     auto* picture = new CPictureStatic(bar);
//     picture->LoadPicture(320);            // bitmap 320, else PNG 320
//     layout(picture->m_width, picture->m_height);
//
// After every successful LoadPicture or SetBitmap the control holds exactly
// one picture and m_width / m_height (logical pixels) describe it; owners
// read them directly.
class CPictureStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureStatic(QWidget* parent = nullptr);
    ~CPictureStatic() override;

    // Bitmap first, then PNG. Without either (or with an undecodable PNG)
    // the result is false and the control is unchanged. The text rectangle
    // is left as it was.
    bool LoadPicture(unsigned resourceId);

    // Makes `bitmap` the picture; a null bitmap gives false and changes
    // nothing. On success the text rectangle becomes the whole picture.
    bool SetBitmap(const QImage& bitmap);

    // With a bitmap: the control keeps its top-left corner and takes the
    // picture's size, and the text rectangle becomes its new client area.
    // With a PNG or no picture nothing changes.
    virtual void SizeToContent();

    // Draws the bitmap (and the text over it), or the PNG, at the top-left
    // corner; with neither, nothing.
    virtual void DrawPicture(QPainter& painter);

    // The overlay text (a window text in the control's own terms); repaints.
    void SetWindowText(const QString& text);
    QString GetOverlayText() const { return m_overlayText; }

    bool HasBitmap() const { return !m_hBitmap.isNull(); }
    bool HasImage() const { return !m_pImage.isNull(); }

    QImage m_hBitmap;
    QImage m_pImage;
    int m_width = 0;
    int m_height = 0;
    RyRect m_textRect;
    QString m_overlayText;

protected:
    void paintEvent(QPaintEvent* event) override;

    void OnPaint();
    bool OnSetText(const QString& text);
};

// Decodes PNG resource `resourceId` into `out` (first made null). The result
// is whether `out` now holds the picture. `devicePixelRatio` 0 means the
// application's (see DefaultPictureRatio); a ratio of 1.5 or more takes the
// twice-sized form when the program has one.
bool LoadPngResourceImage(QImage& out, unsigned resourceId, qreal devicePixelRatio = 0);
