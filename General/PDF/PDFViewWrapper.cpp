#include "General/PDF/PDFViewWrapper.h"

#include "General/PDF/PageBitmapStore.h"
#include "General/PDF/PasswordPrompt.h"
#include "General/Util/PathUtil.h"
#include "General/Util/TextConversions.h"
#include "platform/viewer/XpdfViewer.h"
#include "res/StringTable.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char16_t* Utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// The picture of a device-independent bitmap: 32 or 24 bits per pixel, no
// compression, rows top-down (negative height) or bottom-up, each padded to
// four bytes. Top-down rows are seen where they are (the result refers to
// `pixels`, which must outlive it); bottom-up rows are copied in top-down
// order. Null for any other form.
QImage DibPicture(const XpdfBitmapHeader& header, const void* pixels)
{
    if (!pixels || header.biCompression != 0 || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == std::numeric_limits<std::int32_t>::min())
        return QImage();
    QImage::Format format;
    qint64 bytesPerPixel;
    if (header.biBitCount == 32) {
        format = QImage::Format_RGB32;
        bytesPerPixel = 4;
    } else if (header.biBitCount == 24) {
        format = QImage::Format_BGR888;
        bytesPerPixel = 3;
    } else {
        return QImage();
    }
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const qint64 stride = (width * bytesPerPixel + 3) / 4 * 4;
    if (stride > std::numeric_limits<int>::max())
        return QImage();
    const QImage view(static_cast<const uchar*>(pixels), width, height,
                      static_cast<qsizetype>(stride), format);
    if (view.isNull() || header.biHeight < 0)
        return view;
    return view.mirrored(false, true);
}

// The copy a cache keeps: 24 bits a pixel (B, G, R), rows without padding,
// in the page-bitmap store, written once from `picture`. A quarter smaller
// than 32 bits, and drawn as it is. Null on no memory.
QImage KeptCopy(const QImage& picture)
{
    const QImage source = picture.format() == QImage::Format_BGR888
                              ? picture
                              : picture.convertToFormat(QImage::Format_BGR888);
    if (source.isNull())
        return QImage();
    QImage kept = GetPageBitmapStore().NewBitmap(source.width(), source.height(),
                                                 QImage::Format_BGR888);
    if (kept.isNull())
        return QImage();
    const auto row = static_cast<std::size_t>(source.width()) * 3;
    uchar* out = kept.bits();
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(out + row * static_cast<std::size_t>(y), source.constScanLine(y), row);
    return kept;
}

} // namespace

PDFViewWrapper::PDFViewWrapper() = default;

PDFViewWrapper::~PDFViewWrapper() = default;

bool PDFViewWrapper::CreateViewer(const QRect& rect, CEngineWnd* host, bool visible)
{
    // 1. The viewer's window, child 1 of the host.
    if (!m_viewerWnd.Create(host, rect, 1, visible))
        return false;
    // 2. The viewer on it.
    return pdfCreateViewer(&m_viewer, m_viewerWnd.GetSafeHwnd()) == PDF_OK;
}

void PDFViewWrapper::DestroyViewer()
{
    pdfDestroyViewer(m_viewer);
    m_viewer = nullptr;
}

bool PDFViewWrapper::LoadDocument(const QString& path, const QString* password, int promptId,
                                  QObject* parent, bool noPrompt)
{
    if (password) {
        // 1. The given password alone.
        m_password = *password;
        if (pdfLoadFileWithPasswordW(m_viewer, Utf16(path), WideToAcp(m_password).c_str()) !=
            PDF_OK)
            return false;
    } else {
        // 2. As it is; one prompt when it needs a password.
        pdfShowPasswordDialog(m_viewer, 0);
        const int result = pdfLoadFileW(m_viewer, Utf16(path));
        if (result == PDF_LOAD_NEED_PASSWORD && !noPrompt) {
            QString folder;
            QString fileName;
            if (!SplitPath(path, folder, fileName))
                fileName.clear();
            if (!AskPassword(parent, promptId, fileName))
                return false;
            if (pdfLoadFileWithPasswordW(m_viewer, Utf16(path), WideToAcp(m_password).c_str()) !=
                PDF_OK)
                return false;
        } else if (result != PDF_OK) {
            return false;
        }
    }
    // 3. Loaded.
    pdfEnableHyperlinks(m_viewer, 0);
    pdfSetContinuousMode(m_viewer, 0);
    return true;
}

bool PDFViewWrapper::AskPassword(QObject* parent, int promptId, const QString& fileName)
{
    const QString caption = promptId != 0 ? FormatResString(promptId, fileName) : QString();
    QString value;
    if (!RunPasswordPrompt(parent ? parent : &m_viewerWnd, caption, value))
        return false;
    m_password = value;
    return true;
}

bool PDFViewWrapper::RenderPage(int page, std::unique_ptr<QImage>& result, double resolution,
                                int rotation, bool altMode)
{
    // 1. Empty result, a header of 40 bytes with only its size set.
    result.reset();
    XpdfBitmapHeader header{};
    header.biSize = sizeof(XpdfBitmapHeader);
    void* pixels = nullptr;

    // 2. Render.
    if (pdfConvertPageToBitmap2(m_viewer, page, resolution, altMode ? 2 : 3, &header, &pixels) !=
        PDF_OK) {
        if (pixels)
            pdfFreeMemory(pixels);
        return false;
    }

    // 3. The viewer's own rotation.
    const int viewerRotation = pdfGetRotate(m_viewer);

    // 4. The picture, seen in the library's pixels.
    QImage picture = DibPicture(header, pixels);

    // 5. Turned, and copied into the bitmap the caller keeps. The remainder
    //    keeps the dividend's sign, so a turn below zero is no multiple of 90
    //    here and fails.
    QImage bitmap;
    if (!picture.isNull()) {
        const int turn = (rotation - viewerRotation + 360) % 360;
        switch (turn) {
        case 0:
            bitmap = KeptCopy(picture);
            break;
        case 90:
        case 180:
        case 270:
            bitmap = KeptCopy(picture.transformed(QTransform().rotate(turn)));
            break;
        default:
            break;
        }
    }

    // 6. The library's pixels go back; the bitmap does not refer to them.
    picture = QImage();
    pdfFreeMemory(pixels);

    // 7. The result.
    if (bitmap.isNull())
        return false;
    result = std::make_unique<QImage>(std::move(bitmap));
    return true;
}

double PDFViewWrapper::GetMediaBoxRatio(int page)
{
    // The crop box, which a rendering shows (and the merged file keeps): a
    // ratio of the media box would stretch the picture into a cell of
    // another shape when the two differ.
    const double xMin = pdfGetPageBoxXMin(m_viewer, page, "crop");
    const double xMax = pdfGetPageBoxXMax(m_viewer, page, "crop");
    const double yMin = pdfGetPageBoxYMin(m_viewer, page, "crop");
    const double yMax = pdfGetPageBoxYMax(m_viewer, page, "crop");
    if (yMin == yMax)
        return 1.0;
    return std::fabs((xMax - xMin) / (yMax - yMin));
}
