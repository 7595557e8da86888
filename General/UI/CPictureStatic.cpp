/*
 * Shows one resource picture, held either as a bitmap in m_hBitmap or as a PNG image in m_pImage;
 * each successful load clears the other, so DrawPicture finds at most one. LoadPicture tries the
 * bitmap id first and hands it to SetBitmap, else decodes the PNG at the widget's device pixel
 * ratio. m_width and m_height come from ImageLogicalSize and set the rectangle painting is scaled
 * into. Overlay text is kept in m_overlayText and drawn only on the bitmap branch, inside
 * m_textRect.
 */
#include "General/UI/CPictureStatic.h"

#include "General/UI/PngResourceImage.h"

#include "res/ResourceImages.h"

#include <QApplication>
#include <QPainter>

CPictureStatic::CPictureStatic(QWidget* parent) : QWidget(parent)
{
    // Nothing is erased: what the parent painted shows wherever the picture
    // does not cover it.
    setAutoFillBackground(false);
}

CPictureStatic::~CPictureStatic() = default;

bool CPictureStatic::LoadPicture(unsigned resourceId)
{
    // 1. A bitmap of that id wins over a PNG of the same id.
    const QImage bitmap = LoadBitmapResource(resourceId);
    if (!bitmap.isNull())
        return SetBitmap(bitmap);

    // 2. Otherwise the PNG, for this control's screen.
    QImage image;
    if (!LoadPngResourceImage(image, resourceId, devicePixelRatioF()))
        return false;

    // 3. The PNG replaces whatever picture was held.
    m_pImage = std::move(image);
    // Clearing the bitmap makes HasBitmap false, so SizeToContent then does nothing and the
    // overlay text is no longer drawn.
    m_hBitmap = QImage();
    const QSize size = ImageLogicalSize(m_pImage);
    m_width = size.width();
    m_height = size.height();
    update();
    return true;
}

bool CPictureStatic::SetBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return false;
    m_hBitmap = bitmap;
    const QSize size = ImageLogicalSize(m_hBitmap);
    m_width = size.width();
    m_height = size.height();
    m_textRect = RyRect(0, 0, m_width, m_height);
    m_pImage = QImage();
    update();
    return true;
}

void CPictureStatic::SizeToContent()
{
    if (!HasBitmap())
        return;
    // Geometry is already in the parent's client coordinates.
    setGeometry(x(), y(), m_width, m_height);
    // Taken after setGeometry so the text area matches the control's new size.
    m_textRect = RyRect::FromQRect(rect());
    update();
}

void CPictureStatic::DrawPicture(QPainter& painter)
{
    if (HasBitmap()) {
        // The picture is scaled into m_width by m_height logical pixels from the top-left,
        // whatever the widget's current size.
        painter.drawImage(QRect(0, 0, m_width, m_height), m_hBitmap);
        if (!m_overlayText.isEmpty()) {
            painter.save();
            painter.setFont(QApplication::font());
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(m_textRect.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             m_overlayText);
            painter.restore();
        }
        return;
    }
    if (HasImage())
        painter.drawImage(QRect(0, 0, m_width, m_height), m_pImage);
}

void CPictureStatic::SetWindowText(const QString& text)
{
    OnSetText(text);
}

bool CPictureStatic::OnSetText(const QString& text)
{
    m_overlayText = text;
    update();
    return true;
}

void CPictureStatic::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CPictureStatic::OnPaint()
{
    QPainter painter(this);
    DrawPicture(painter);
}

bool LoadPngResourceImage(QImage& out, unsigned resourceId, qreal devicePixelRatio)
{
    out = QImage();
    // A ratio of zero or below falls back to the application's default before decoding.
    if (devicePixelRatio <= 0)
        devicePixelRatio = DefaultPictureRatio();
    PngResourceDecode decoded = DecodePngResource(resourceId, devicePixelRatio);
    if (decoded.found)
        out = std::move(decoded.image);
    return !out.isNull();
}
