/*
 * Builds a fixed-size modal dialog from a layout table given in dialog units, converts that table
 * to pixels with the dialog's font, and maps each template id to its widget in m_controls. The
 * constructor creates and places the widgets and wires the three buttons. DoModal then runs
 * OnInitDialog and exec, and turns the three ways of leaving into IDOK, IDYES or IDCANCEL.
 * GetDlgItem and OnInitDialog look controls up by the same ids, so every id in the table needs an
 * entry in the map.
 */
#include "app/save/CSavedMergeDlg.h"

#include "General/UI/DialogUnits.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>

#include <algorithm>

namespace {
// In tab order; the two texts and the icon take no focus.
constexpr DialogTemplateItem kTemplate[] = {
    {CSavedMergeDlg::IDOK, 7, 44, 87, 14},
    {CSavedMergeDlg::IDCANCEL, 198, 44, 50, 14},
    {CSavedMergeDlg::IDC_SAVED_TITLE, 7, 7, 241, 8},
    {CSavedMergeDlg::IDC_STATIC, 7, 20, 104, 8},
    {CSavedMergeDlg::IDYES, 102, 44, 85, 14},
    {CSavedMergeDlg::IDC_SAVED_ICON, 225, 7, 21, 20},
};
constexpr int kDialogWidth = 255;
constexpr int kDialogHeight = 65;
// A static icon shows the icon at the system's icon size, whatever its
// rectangle in the template.
constexpr int kIconPixels = 32;

// Draws the SVG scaled into a transparent square of `size` pixels. A resource that does not load
// gives the empty transparent square instead of a failure.
QPixmap LoadIconPixmap(const QString& resource, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}
} // namespace

CSavedMergeDlg::CSavedMergeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Merge Complete"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* openButton = new QPushButton(QStringLiteral("Open merged file"), this);
    openButton->setDefault(true);
    auto* doneButton = new QPushButton(QStringLiteral("Done"), this);
    doneButton->setAutoDefault(false);
    auto* title =
        new QLabel(QStringLiteral("Your merged PDF file has been saved successfully!"), this);
    auto* question = new QLabel(QStringLiteral("What would you like to do next?"), this);
    auto* folderButton = new QPushButton(QStringLiteral("Show containing folder"), this);
    folderButton->setAutoDefault(false);
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadIconPixmap(QStringLiteral(":/res/icons/338.svg"), kIconPixels));

    m_controls = {
        {IDOK, openButton},     {IDCANCEL, doneButton}, {IDC_SAVED_TITLE, title},
        {IDC_STATIC, question}, {IDYES, folderButton},  {IDC_SAVED_ICON, icon},
    };

    const DialogUnits units(font());
    const QSize dialogSize = units.ToPixels(kDialogWidth, kDialogHeight);
    QWidget* previous = nullptr;
    for (const DialogTemplateItem& item : kTemplate) {
        // at() throws for an id that has no widget; each of the six template ids has an entry in
        // m_controls.
        QWidget* control = m_controls.at(item.id);
        QRect rect = units.ToPixels(item);
        if (item.id == IDC_SAVED_ICON)
            rect.setSize(QSize(kIconPixels, kIconPixels));
        // The template was measured for a narrower font than ours: a text
        // that needs more room than its rectangle grows to the right, within
        // the dialog, instead of losing its end.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            const int room = dialogSize.width() - rect.left();
            // Example: in a dialog 400 pixels wide, take a label at x 11 with a 160-pixel
            // rectangle. A size hint of 180 gives it 180 pixels, a hint of 500 is capped at 389,
            // and a hint below 160 leaves it at 160.
            rect.setWidth(std::max(rect.width(), std::min(label->sizeHint().width(), room)));
        }
        control->setGeometry(rect);
        // Only buttons join the tab chain, in table order: Open, Done, then Show containing
        // folder.
        if (qobject_cast<QPushButton*>(control)) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    setFixedSize(dialogSize);

    connect(openButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(doneButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(folderButton, &QPushButton::clicked, this, [this] { OnShowFolder(); });
}

CSavedMergeDlg::~CSavedMergeDlg() = default;

int CSavedMergeDlg::DoModal()
{
    // Runs before each exec, so the bold title and the initial focus are set again every time the
    // dialog is shown.
    OnInitDialog();
    const int result = exec();
    // accept() ends with 1 (IDOK), reject() with 0.
    return result == QDialog::Rejected ? IDCANCEL : result;
}

QWidget* CSavedMergeDlg::GetDlgItem(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

bool CSavedMergeDlg::OnInitDialog()
{
    m_boldFont = font();
    m_boldFont.setWeight(QFont::Bold);
    m_controls.at(IDC_SAVED_TITLE)->setFont(m_boldFont);
    // The default button takes the focus.
    m_controls.at(IDOK)->setFocus();
    return true;
}

void CSavedMergeDlg::OnShowFolder()
{
    // exec returns 6, and DoModal passes it through unchanged as IDYES.
    done(IDYES);
}
