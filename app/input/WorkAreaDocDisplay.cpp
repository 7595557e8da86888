#include "app/input/WorkAreaDocDisplay.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/CBaseAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/common/ContextMenu.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"

#include "General/Util/PathUtil.h"
#include "platform/os/OsWindowMessage.h"
#include "res/MenuTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

bool g_forceRangeRefresh = false;

namespace {

constexpr COLORREF kFrameColor = RyRGB(51, 51, 51);
constexpr COLORREF kStripColor = RyRGB(119, 136, 153);
// Longest text the page-range field takes.
constexpr int kRangeTextLimit = 255;

} // namespace

WorkAreaDocDisplay::WorkAreaDocDisplay(WorkAreaDoc* owner) : WorkAreaDisplay(owner, 1) {}

// The windows go; their control ids stay registered to the owner until the
// area removes the owner.
WorkAreaDocDisplay::~WorkAreaDocDisplay()
{
    delete m_rangeEdit.data();
    delete m_includeCheck.data();
    delete m_removeButton.data();
    delete m_expandButton.data();
}

bool WorkAreaDocDisplay::IsExpanded() const
{
    return m_pOwner && m_pOwner->IsExpanded();
}

bool WorkAreaDocDisplay::IsHovered() const
{
    return m_pOwner && m_pOwner->m_hover;
}

QSize WorkAreaDocDisplay::GetSize()
{
    return QSize(g_thumbnailSize + 39 + (IsExpanded() ? 6 : 0), g_thumbnailSize + 63);
}

QPoint WorkAreaDocDisplay::GetCellOrigin()
{
    return QPoint(m_rect.left + 7, m_rect.top + 51);
}

RyRect WorkAreaDocDisplay::GetRangeEditRect() const
{
    const int t = g_thumbnailSize;
    return RyRect(m_rect.left + 6, m_rect.top + 25, m_rect.left + t + 9, m_rect.top + 43);
}

RyRect WorkAreaDocDisplay::GetIncludeCheckRect() const
{
    const int t = g_thumbnailSize;
    RyRect cell(m_rect.left + t + 12, m_rect.top + 24, m_rect.left + t + 37, m_rect.top + 44);
    const QSize check = CheckBoxSize();
    cell.DeflateRect((25 - check.width()) / 2, (20 - check.height()) / 2);
    return cell;
}

RyRect WorkAreaDocDisplay::GetRemoveButtonRect() const
{
    const int t = g_thumbnailSize;
    return RyRect(m_rect.left + t + 12, m_rect.top, m_rect.left + t + 37, m_rect.top + 24);
}

RyRect WorkAreaDocDisplay::GetExpandButtonRect() const
{
    const QSize ideal = m_expandButton ? m_expandButton->sizeHint() : QSize();
    const int right = m_rect.right - (IsExpanded() ? 6 : 0);
    return RyRect(right - ideal.width(), m_rect.bottom - ideal.height(), right, m_rect.bottom);
}

RyRect WorkAreaDocDisplay::GetTitleToolRect() const
{
    return RyRect(m_rect.left + 6, m_rect.top + 6, m_rect.right - 31, m_rect.top + 30);
}

RyRect WorkAreaDocDisplay::GetExpandedStripRect() const
{
    return RyRect(m_rect.right - 5, m_rect.top + 24, m_rect.right - 1, m_rect.bottom);
}

COLORREF WorkAreaDocDisplay::GetFaceColor()
{
    const bool expanded = IsExpanded();
    if (IsHovered())
        return expanded ? RyRGB(192, 214, 242) : RyRGB(240, 240, 240);
    return expanded ? RyRGB(176, 196, 222) : RyRGB(220, 220, 220);
}

void WorkAreaDocDisplay::Paint(QPainter& graphics)
{
    CDoc* doc = Doc();
    const int t = g_thumbnailSize;

    // 1. Bold 9-point Arial, black, one line from the top-left.
    QFont font("Arial");
    font.setWeight(QFont::Bold);
    font.setPixelSize(FontPixels(graphics, 9));
    const QFontMetrics metrics(font);
    graphics.setFont(font);
    graphics.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

    // 2.-3. The page count, flush with the right end of the title.
    const int pageCount = doc ? doc->GetPageCount() : 0;
    const QString count = QStringLiteral("(%1p)").arg(static_cast<unsigned>(pageCount));
    // Measured with a sixth of the font's height free on either side, so the
    // name never touches the count.
    const int pad = font.pixelSize() / 6;
    const int w = metrics.horizontalAdvance(count) + 2 * pad;
    const int left = m_rect.left + 6;
    const int top = m_rect.top + 6;
    graphics.drawText(QRect(left + t - w + pad, top, w - pad, 24), flags, count);

    // 4. The file name in the rest, cut with an ellipsis.
    QString folder;
    QString name;
    if (doc && !SplitPath(doc->m_path, folder, name))
        name.clear();
    if (t - w > 0)
        graphics.drawText(QRect(left, top, t - w, 24), flags,
                          metrics.elidedText(name, Qt::ElideRight, t - w));

    // 5. The first page in its frame.
    const RyRect thumb = GetThumbnailRect();
    DrawFramedThumbnail(graphics, thumb);

    // 6. One sheet behind a two-page document, two behind longer ones: each
    // a white line and a dark one along the right and bottom of the frame.
    const int sheets = pageCount > 2 ? 2 : (pageCount > 1 ? 1 : 0);
    graphics.save();
    graphics.setRenderHint(QPainter::Antialiasing, false);
    const int fl = thumb.left - 1;
    const int ft = thumb.top - 1;
    const int fr = thumb.right;
    const int fb = thumb.bottom;
    for (int d = 1; d <= 2 * sheets; ++d) {
        graphics.setPen(QPen(d % 2 ? QColor(Qt::white) : ColorFromRef(kFrameColor), 1));
        graphics.drawLine(fl + d, fb + d, fr + d, fb + d);
        graphics.drawLine(fr + d, ft + d, fr + d, fb + d);
    }
    graphics.restore();

    // 7. The strip of an expanded document.
    if (IsExpanded())
        graphics.fillRect(GetExpandedStripRect().ToQRect(), ColorFromRef(kStripColor));
}

void WorkAreaDocDisplay::PositionControls(const RyRect& visible)
{
    CDoc* doc = Doc();
    if (!doc || !m_pOwner)
        return;

    PlaceControl(m_rangeEdit, GetRangeEditRect(), visible, [&](const RyRect& client) {
        m_pOwner->CreateTextControl(m_rangeEdit, &client, doc->m_pages.FormatPageRanges(),
                                    kRangeTextLimit);
    });
    PlaceControl(m_includeCheck, GetIncludeCheckRect(), visible, [&](const RyRect& client) {
        m_includeCheck = static_cast<QCheckBox*>(CreateCheckBox(client, doc->m_include));
    });
    PlaceControl(m_removeButton, GetRemoveButtonRect(), visible, [&](const RyRect& client) {
        // Made at its image's size, then given its whole cell at once, so it
        // does not change size at the first scroll.
        if (m_pOwner->CreateImageButton(m_removeButton, &client, BOX_IMAGE_REMOVE, GetFaceColor(),
                                        IDS_REMOVE_FILE_TIP, true) &&
            m_removeButton)
            m_removeButton->setGeometry(client.ToQRect());
    });

    if (doc->GetPageCount() <= 1)
        return;
    // The expand button is judged by the whole header.
    if (!m_rect.Intersects(visible)) {
        if (m_expandButton) {
            ReleaseControl(m_expandButton);
            m_expandButton = nullptr;
        }
        return;
    }
    if (!m_expandButton) {
        const bool expanded = IsExpanded();
        const RyRect none;
        if (!m_pOwner->CreateImageButton(
                m_expandButton, &none, expanded ? BOX_IMAGE_COLLAPSE : BOX_IMAGE_EXPAND,
                GetFaceColor(), expanded ? IDS_HIDE_FILE_CONTENTS : IDS_SHOW_FILE_CONTENTS, true))
            return;
    }
    if (m_expandButton)
        m_expandButton->setGeometry(GetExpandButtonRect().Offset(0, -ScrollPos()).ToQRect());
}

bool WorkAreaDocDisplay::OnClicked(int controlId)
{
    CDoc* doc = Doc();
    if (!doc)
        return false;
    // 1. The include check box.
    if (m_includeCheck && controlId == ControlId(m_includeCheck)) {
        doc->SetInclude(!doc->m_include);
        return true;
    }
    // 2. The remove button: the area removes the document (and this box)
    // once this click has been handled.
    if (m_removeButton && controlId == ControlId(m_removeButton)) {
        PostRemove();
        return true;
    }
    // 3. The expand button: the empty rectangle makes the next layout place
    // the header, with its new width, and its controls.
    if (m_expandButton && controlId == ControlId(m_expandButton)) {
        m_rect = RyRect();
        m_pOwner->SetExpanded(!IsExpanded());
        const COLORREF face = GetFaceColor();
        if (m_expandButton) {
            const bool expanded = IsExpanded();
            m_expandButton->SetImage(
                &g_boxImages[expanded ? BOX_IMAGE_COLLAPSE : BOX_IMAGE_EXPAND]);
            m_expandButton->setToolTip(
                LoadResString(expanded ? IDS_HIDE_FILE_CONTENTS : IDS_SHOW_FILE_CONTENTS));
            m_expandButton->SetFaceColor(face);
        }
        if (m_removeButton)
            m_removeButton->SetFaceColor(face);
        // The check box's background follows the box's expansion.
        ApplyControlColor(m_includeCheck);
        return true;
    }
    return false;
}

void WorkAreaDocDisplay::Refresh()
{
    if (m_includeCheck && Doc())
        m_includeCheck->setChecked(Doc()->m_include);
}

void WorkAreaDocDisplay::UpdateButtonFaces()
{
    const COLORREF face = GetFaceColor();
    if (m_expandButton)
        m_expandButton->SetFaceColor(face, true);
    if (m_removeButton)
        m_removeButton->SetFaceColor(face, true);
}

bool WorkAreaDocDisplay::IsRangeEdit(int controlId) const
{
    return m_rangeEdit && controlId == ControlId(m_rangeEdit);
}

bool WorkAreaDocDisplay::IsRangeTextValid()
{
    CDoc* doc = Doc();
    if (!doc || !m_rangeEdit)
        return false;
    PageRangeList pages;
    if (!pages.ParsePageRanges(m_rangeEdit->text()) || pages.IsEmpty())
        return false;
    // The parser sorts the ranges: the first and the last bound every page.
    return pages.begin()->first >= 1 && std::prev(pages.end())->end <= doc->GetPageCount() + 1;
}

void WorkAreaDocDisplay::ParsePageRangeEdit(int controlId)
{
    if (!IsRangeEdit(controlId))
        return;
    if (IsRangeTextValid()) {
        PageRangeList pages;
        pages.ParsePageRanges(m_rangeEdit->text());
        Doc()->SetPages(pages);
    }
    // Red while invalid, black again once valid.
    ApplyControlColor(m_rangeEdit);
}

void WorkAreaDocDisplay::ResetPageRangeEdit(int controlId)
{
    if (!IsRangeEdit(controlId) || IsRangeTextValid())
        return;
    m_rangeEdit->setText(Doc()->m_pages.FormatPageRanges());
}

void WorkAreaDocDisplay::RefreshRangeText()
{
    if (!m_rangeEdit || !Doc())
        return;
    // The user is typing there: the text stays as typed.
    if (!g_forceRangeRefresh && m_rangeEdit->hasFocus())
        return;
    g_forceRangeRefresh = false;
    const QString text = Doc()->m_pages.FormatPageRanges();
    if (m_rangeEdit->text() != text)
        m_rangeEdit->setText(text);
}

unsigned WorkAreaDocDisplay::GetContextMenuId(QPoint point)
{
    return m_rect.PtInRect(point) ? unsigned{IDR_DOCUMENT_MENU} : 0u;
}

void WorkAreaDocDisplay::PrepareContextMenu(QMenu* menu)
{
    CDoc* doc = Doc();
    if (!doc)
        return;
    const int selected = doc->GetSelectedPageCount();
    EnableMenuItem(menu, ID_ADD_ALL_PAGES, selected != doc->GetPageCount());
    EnableMenuItem(menu, ID_DESELECT_ALL_PAGES, selected != 0);
}

void WorkAreaDocDisplay::OnContextCommand(unsigned command)
{
    CDoc* doc = Doc();
    if (!doc)
        return;
    g_forceRangeRefresh = true;
    switch (command) {
    case ID_REMOVE_DOCUMENT:
        PostRemove();
        break;
    case ID_DESELECT_ALL_PAGES:
        doc->SetPages(PageRangeList());
        break;
    case ID_ADD_ALL_PAGES: {
        PageRangeList all;
        all.Add(PageRange{1, doc->GetPageCount() + 1});
        doc->SetPages(all);
        break;
    }
    default:
        break;
    }
}

int WorkAreaDocDisplay::GetToolHit(int x, int y, RyRect* toolRect)
{
    if (m_rect.IsRectEmpty())
        return 0;
    const RyRect title = GetTitleToolRect();
    if (!title.PtInRect(QPoint(x, y)))
        return 0;
    if (toolRect)
        *toolRect = title.Offset(0, -ScrollPos());
    return 1;
}

QString WorkAreaDocDisplay::GetToolText(int toolId)
{
    return toolId == 1 && Doc() ? Doc()->m_path : QString();
}

QString WorkAreaDocDisplay::GetToolText(QWidget* control)
{
    if (control && control == m_includeCheck.data())
        return LoadResString(IDS_TOGGLE_FILE_TIP);
    return {};
}

void WorkAreaDocDisplay::PostRemove()
{
    if (View() && Doc())
        OsPostMessage(View(), g_msgRemoveDoc, reinterpret_cast<uintptr_t>(Doc()), 0);
}

void WorkAreaDocDisplay::ApplyControlColor(QWidget* control)
{
    if (control && View())
        View()->OnCtlColor(control);
}
