#include "General/UI/CStringDlg.h"

#include "General/UI/ControlId.h"
#include "General/UI/DialogUnits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>

namespace {

CStringDlg::HelpHandler& helpHandler()
{
    static CStringDlg::HelpHandler handler;
    return handler;
}

// Windows takes a limit of 0 (or less) as "as much as the edit can hold".
int effectiveLimit(int maxLength, int ceiling)
{
    return maxLength <= 0 ? ceiling : std::min(maxLength, ceiling);
}

constexpr int kMultiLineCeiling = 0x7FFFFFFE;
constexpr int kSingleLineCeiling = 32767;

// A text limit stops typing; it does not cut the text already in the edit,
// as QLineEdit::setMaxLength would. For a start text over the limit: the text
// may shrink, but never grow beyond both the limit and its length before.
class OverLimitValidator : public QValidator
{
public:
    OverLimitValidator(QLineEdit* edit, int limit)
        : QValidator(edit), m_limit(limit), m_room(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_room = std::max<qsizetype>(m_limit, text.size());
        });
    }

    State validate(QString& input, int&) const override
    {
        return input.size() <= std::max<qsizetype>(m_limit, m_room) ? Acceptable : Invalid;
    }

private:
    const int m_limit;
    qsizetype m_room;
};

} // namespace

CStringDlg::CStringDlg(QWidget* parent) : QDialog(parent)
{
    // Template 20001: a fixed pop-up with caption and system menu.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Dialog"));
    SetDlgCtrlID(this, IDD);

    const DialogUnits du(font());

    m_edit = new QLineEdit(this);
    m_edit->setGeometry(du.ToPixels(7, 7, 170, 14));
    SetDlgCtrlID(m_edit, IDC_EDIT);

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setGeometry(du.ToPixels(7, 7, 170, 14));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->hide();
    SetDlgCtrlID(m_passwordEdit, IDC_PASSWORD);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setGeometry(du.ToPixels(191, 7, 50, 14));
    m_ok->setDefault(true);
    SetDlgCtrlID(m_ok, IDOK);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setGeometry(du.ToPixels(191, 24, 50, 14));
    SetDlgCtrlID(m_cancel, IDCANCEL);

    setTabOrder(m_edit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_ok);
    setTabOrder(m_ok, m_cancel);

    setFixedSize(du.ToPixels(248, 46));

    connect(m_ok, &QPushButton::clicked, this, &CStringDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CStringDlg::reject);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnEditChange(m_edit); });
    connect(m_passwordEdit, &QLineEdit::textChanged, this,
            [this] { OnEditChange(m_passwordEdit); });
}

CStringDlg::~CStringDlg() = default;

void CStringDlg::SetHelpHandler(HelpHandler handler)
{
    helpHandler() = std::move(handler);
}

int CStringDlg::DoModal()
{
    // The several-lines edit cannot hide its characters, and the password
    // edit cannot take several lines: the combination is refused.
    if (m_passwordMode && m_multiLine)
        return IDCANCEL;
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QWidget* CStringDlg::GetDlgItem(int id) const
{
    return FindDlgItem(this, id);
}

QWidget* CStringDlg::EditInUse() const
{
    if (m_passwordMode)
        return m_passwordEdit;
    if (m_multiLineEdit)
        return m_multiLineEdit;
    return m_edit;
}

QString CStringDlg::EditText(QWidget* edit) const
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->toPlainText();
    return QString();
}

void CStringDlg::DoDataExchange(bool saveAndValidate, bool& failed)
{
    failed = false;
    QWidget* edit = EditInUse();
    if (!saveAndValidate) {
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setText(m_value);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
            plain->setPlainText(m_value);
        return;
    }
    m_value = EditText(edit);
    if (m_allowEmpty)
        return;
    m_value = m_value.trimmed();
    if (m_value.isEmpty()) {
        // Refused without a message: the edit gets the focus back with its
        // text selected, as the dialog framework does for a failed exchange.
        edit->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->selectAll();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
            plain->selectAll();
        failed = true;
    }
}

bool CStringDlg::OnInitDialog()
{
    // 1. The framework's initialisation puts m_value into the edit in use.
    bool failed = false;
    DoDataExchange(false, failed);

    // 2. The prompt becomes the title.
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);

    // 3. Password mode uses the hidden edit.
    if (m_passwordMode) {
        m_passwordEdit->show();
        m_edit->hide();
    }

    // 4. Several lines: a three times higher edit takes the place (and the id)
    //    of the single-line one.
    QWidget* edit = EditInUse();
    if (m_multiLine) {
        const QRect old = edit->geometry();
        edit->hide();
        SetDlgCtrlID(edit, -1);
        const int growth = 2 * old.height();
        QRect rect = old;
        rect.setBottom(rect.bottom() + growth);

        // (A failed creation would end the dialog with IDCANCEL; Qt reports
        // it by throwing, so there is no null to test here.)
        m_multiLineEdit = new QPlainTextEdit(this);
        m_multiLineEdit->setGeometry(rect);
        m_multiLineEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_multiLineEdit->setTabChangesFocus(true);
        m_multiLineEdit->setFont(edit->font());
        SetDlgCtrlID(m_multiLineEdit, IDC_EDIT);
        // Setting the text of a multi-line edit is no change of it, so the
        // change handler is connected only afterwards.
        m_multiLineEdit->setPlainText(m_value);
        m_multiLineAccepted = m_value;
        connect(m_multiLineEdit, &QPlainTextEdit::textChanged, this,
                [this] { OnEditChange(m_multiLineEdit); });
        connect(m_multiLineEdit->document(), &QTextDocument::contentsChanged, this,
                [this] { LimitMultiLineText(); });
        setTabOrder(m_multiLineEdit, m_ok);
        m_multiLineEdit->show();

        if (!m_selectAll) {
            m_multiLineEdit->moveCursor(QTextCursor::End);
            m_multiLineEdit->ensureCursorVisible();
        }
        setFixedSize(width(), height() + growth);
        update();
        edit = m_multiLineEdit;
    }

    // 5. Select-all.
    if (m_selectAll) {
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->selectAll();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
            plain->selectAll();
            plain->ensureCursorVisible();
        }
    }

    // 6. Numbers only: typed characters other than digits are swallowed.
    if (m_numbersOnly)
        edit->installEventFilter(this);

    // 7. Focus and length limit.
    edit->setFocus(Qt::OtherFocusReason);
    ApplyMaxLength(edit);

    // 8. Context help.
    if (m_helpId != 0)
        setWindowFlag(Qt::WindowContextHelpButtonHint, true);

    // 9. The focus has been set.
    return false;
}

void CStringDlg::ApplyMaxLength(QWidget* edit)
{
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    const int limit = effectiveLimit(m_maxLength, kSingleLineCeiling);
    if (line->text().size() > limit)
        line->setValidator(new OverLimitValidator(line, limit));
    else
        line->setMaxLength(limit);
}

void CStringDlg::LimitMultiLineText()
{
    if (m_limiting || !m_multiLineEdit)
        return;
    const int limit = effectiveLimit(m_maxLength, kMultiLineCeiling);
    const QString text = m_multiLineEdit->toPlainText();
    const int before = static_cast<int>(m_multiLineAccepted.size());
    const int now = static_cast<int>(text.size());
    if (now > limit && now > before) {
        // Cut what was just inserted down to the room that was left; a start
        // text that already exceeds the limit stays as it was.
        const int excess = now - std::max(limit, before);
        QTextCursor cursor = m_multiLineEdit->textCursor();
        const int end = cursor.position();
        m_limiting = true;
        cursor.setPosition(std::max(0, end - excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_limiting = false;
        m_multiLineEdit->setTextCursor(cursor);
    }
    m_multiLineAccepted = m_multiLineEdit->toPlainText();
}

void CStringDlg::OnEditChange(QWidget* edit)
{
    if (m_allowEmpty)
        return;
    m_ok->setEnabled(!EditText(edit).trimmed().isEmpty());
}

unsigned CStringDlg::OnHelpHitTest() const
{
    return m_helpId;
}

bool CStringDlg::OnCommandHelp()
{
    if (m_helpId == 0)
        return false;
    if (const HelpHandler& handler = helpHandler())
        handler(m_helpId);
    return true;
}

void CStringDlg::accept()
{
    bool failed = false;
    DoDataExchange(true, failed);
    if (failed)
        return;
    QDialog::accept();
}

void CStringDlg::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // QDialog shows its focus widget as if reached with Tab, which selects a
    // line edit's whole text; the focus given at initialisation selects
    // nothing unless select-all asks for it.
    if (visible && !m_selectAll)
        if (auto* line = qobject_cast<QLineEdit*>(EditInUse()))
            line->deselect();
}

bool CStringDlg::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 && OnCommandHelp()) {
            e->accept();
            return true;
        }
        break;
    case QEvent::QueryWhatsThis:
        if (OnHelpHitTest() != 0) {
            e->accept();
            return true;
        }
        break;
    case QEvent::WhatsThis:
        if (unsigned topic = OnHelpHitTest(); topic != 0) {
            if (const HelpHandler& handler = helpHandler())
                handler(topic);
            e->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

bool CStringDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (m_numbersOnly && watched == EditInUse() && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        if (printable &&
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}
