#include "app/areas/BaseDisplayBox.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/CBaseAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"

#include "res/StringTable.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

BaseDisplayBox::BaseDisplayBox(CBaseAreaView* view, CDoc* doc) : m_doc(doc), m_view(view) {}

BaseDisplayBox::~BaseDisplayBox() = default;

bool BaseDisplayBox::CreateImageButton(QPointer<BoxImageButton>& button, const RyRect* rect,
                                       int imageIndex, COLORREF faceColor, unsigned tooltipId,
                                       bool sizeToContent)
{
    if (!m_view || !rect)
        return false;
    // A button that still exists would lose its slot; replace it cleanly.
    if (button)
        m_view->UnregisterControl(button);

    // 1. A child of the view under a registry id.
    button = new BoxImageButton(m_view->viewport());
    m_view->AttachControl(button, m_view->RegisterControl(this));
    // 2.-4. Face colour, shared image, flat style without focus frame (the
    // button's own defaults).
    button->SetFaceColor(faceColor);
    if (imageIndex >= 0 && imageIndex < BOX_IMAGE_COUNT)
        button->SetImage(&g_boxImages[static_cast<size_t>(imageIndex)]);
    // 5. Size.
    if (sizeToContent) {
        button->move(rect->TopLeft());
        button->SizeToContent();
    } else {
        button->setGeometry(rect->ToQRect());
    }
    // 6. The button's own tip.
    QString tip;
    if (tooltipId != 0 && LoadResString(tooltipId, tip))
        button->setToolTip(tip);
    button->show();
    return true;
}

bool BaseDisplayBox::CreateTextControl(QPointer<QLineEdit>& edit, const RyRect* rect,
                                       const QString& text, int maxLength)
{
    if (!m_view || !rect)
        return false;
    if (edit)
        m_view->UnregisterControl(edit);

    // 1. A child of the view under a registry id; registered before its text
    // is set, so the box hears of that change as of any other.
    edit = new QLineEdit(m_view->viewport());
    edit->setGeometry(rect->ToQRect());
    edit->setFrame(true);
    edit->setFont(QApplication::font());
    m_view->AttachControl(edit, m_view->RegisterControl(this));
    // 2. The limit stops typing but does not cut a longer start text, which
    // QLineEdit would do.
    edit->setMaxLength(std::max<int>(maxLength > 0 ? maxLength : 32767, text.size()));
    edit->setText(text);
    edit->setCursorPosition(0);
    edit->show();
    return true;
}

void BaseDisplayBox::OnControlClicked(int) {}

void BaseDisplayBox::OnControlChanged(int) {}

void BaseDisplayBox::OnControlKillFocus(int) {}

void BaseDisplayBox::OnEvent(int, void*) {}

int BaseDisplayBox::GetToolHit(int, int, RyRect*)
{
    return 0;
}

QString BaseDisplayBox::GetToolText(int)
{
    return {};
}

QString BaseDisplayBox::GetToolText(QWidget*)
{
    return {};
}

unsigned BaseDisplayBox::GetContextMenuId(int, int, void**)
{
    return 0;
}

void BaseDisplayBox::PrepareContextMenu(QMenu*, void*) {}

void BaseDisplayBox::OnContextCommand(unsigned, void*) {}

bool BaseDisplayBox::HitTest(int, int)
{
    return false;
}

std::optional<QCursor> BaseDisplayBox::SetHover(bool, const RyRect*)
{
    return std::nullopt;
}
