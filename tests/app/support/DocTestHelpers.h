#pragma once

#include "tests/support/DialogDriver.h"

#include "General/UI/CStringDlg.h"

#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <optional>

namespace doctest {

// Expects the password prompt titled `caption`; types `answer` and confirms,
// or cancels without an answer.
inline void ExpectPasswordPrompt(testsupport::DialogDriver& driver, const QString& caption,
                                 std::optional<QString> answer)
{
    driver.expect<CStringDlg>([caption, answer](CStringDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle().toStdString(), caption.toStdString());
        if (!answer) {
            dlg->reject();
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItem(CStringDlg::IDC_PASSWORD));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(*answer);
        static_cast<QDialog*>(dlg)->accept();
    });
}

// Expects a message box with `text`, the error icon and the application
// title, and confirms it.
inline void ExpectErrorBox(testsupport::DialogDriver& driver, const QString& text)
{
    driver.expect<QMessageBox>([text](QMessageBox* box) {
        EXPECT_EQ(box->text().toStdString(), text.toStdString());
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "Folvane");
        box->accept();
    });
}

inline QString CannotOpen(const QString& path)
{
    return QString("Cannot open file '%1'").arg(path);
}

} // namespace doctest
