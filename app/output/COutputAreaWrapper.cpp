/*
 * Frames the output view below a grey header strip that shows the total of chosen pages over all
 * included documents. Events go to the view first, then only the strip is repainted, since any
 * event may change the total; resizing keeps the view 37 pixels down and the full width.
 */
#include "app/output/COutputAreaWrapper.h"

#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "General/UI/ControlId.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr COLORREF kFrameBackground = RyRGB(245, 245, 245);
constexpr COLORREF kStripFill = RyRGB(220, 220, 220);

} // namespace

COutputAreaWrapper::COutputAreaWrapper(QWidget* parent) : QWidget(parent), m_outputView(this)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorFromRef(kFrameBackground));
    setPalette(pal);
    setAutoFillBackground(true);
    // Gives the view its fixed control id 10 inside this frame.
    SetDlgCtrlID(&m_outputView, COutputAreaView::kControlId);
    m_outputView.show();
}

COutputAreaWrapper::~COutputAreaWrapper() = default;

int COutputAreaWrapper::GetTotalPageCount()
{
    int total = 0;
    // Excluded documents add nothing, even when they have chosen pages.
    for (const CDoc* doc : theApp.g_docs)
        if (doc->m_include)
            total += doc->GetSelectedPageCount();
    return total;
}

QString COutputAreaWrapper::GetHeaderText()
{
    QString text = LoadResString(IDS_OUTPUT_FILE_PAGES);
    // The resource text carries a "%d" placeholder, replaced by the total.
    text.replace(QLatin1String("%d"), QString::number(GetTotalPageCount()));
    return text;
}

void COutputAreaWrapper::Notify(int event, void* data)
{
    m_outputView.Notify(event, data);
    // The total may have changed. Only the frame's own part: updating all of
    // it would repaint the view below as well.
    update(0, 0, width(), kViewTop);
}

bool COutputAreaWrapper::OnCmdMsg(unsigned id)
{
    return m_outputView.OnCmdMsg(id);
}

void COutputAreaWrapper::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

void COutputAreaWrapper::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void COutputAreaWrapper::OnSize(int cx, int cy)
{
    // A frame shorter than the strip gives the view a height of 0 rather than a negative one.
    m_outputView.setGeometry(0, kViewTop, cx, std::max(0, cy - kViewTop));
}

void COutputAreaWrapper::OnPaint()
{
    QPainter painter(this);

    // 1. Bold 12-point Arial.
    QFont font("Arial");
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, COutputAreaView::PointsToPixels(12, logicalDpiY())));
    painter.setFont(font);

    // 4. The strip: (3, 3) to (width - 3, 34).
    RyRect strip = RyRect::FromQRect(rect());
    // With a 400-pixel-wide frame the strip runs from x 3 to 397 and y 3 to 34.
    strip.DeflateRect(kStripInset, kStripInset);
    strip.bottom = strip.top + kStripHeight;
    painter.fillRect(strip.ToQRect(), ColorFromRef(kStripFill));

    // 2.-3., 5. The total, on one line, vertically centred.
    strip.DeflateRect(kTextInset, 0);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(strip.ToQRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     GetHeaderText());
}
