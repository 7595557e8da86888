// The help menu's web commands, routed as the main frame routes them, with
// the desktop replaced by a hook that records the address.
#include "app/startup/CFolvaneApp.h"

#include "app/common/AppSettings.h"
#include "app/common/CommandRouting.h"
#include "app/common/ShellOpen.h"

#include <gtest/gtest.h>

namespace {

// One help command: its id, the setting key that can replace its address, and the address used
// when that setting is empty or blank.
struct HelpCase
{
    const char* name;
    unsigned command;
    const char* setting;
    const char* defaultAddress;
};

const HelpCase kCases[] = {
    {"OnlineHelp", ID_ONLINE_HELP, kOnlineHelpAddressSetting, kDefaultOnlineHelpAddress},
    {"VisitWebsite", ID_VISIT_WEBSITE, kWebsiteAddressSetting, kDefaultWebsiteAddress},
    {"TryQavlin", ID_TRY_QAVLIN, kQavlinAddressSetting, kDefaultQavlinAddress},
};

class HelpCommandsTest : public ::testing::TestWithParam<HelpCase>
{
protected:
    void SetUp() override
    {
        // The hook takes the desktop's place. It records each address and returns m_desktopTakesIt
        // as whether the open succeeded.
        SetShellOpenHook([this](const QString& address) {
            m_opened << address;
            return m_desktopTakesIt;
        });
    }
    void TearDown() override
    {
        // The hook and the setting are reset so later cases start from the defaults.
        SetShellOpenHook({});
        WriteAppSetting(GetParam().setting, QString());
    }

    QStringList m_opened;
    bool m_desktopTakesIt = true;
};

TEST_P(HelpCommandsTest, OpensTheDefaultThenTheSetAddress)
{
    const HelpCase& c = GetParam();
    CCmdUI ui;
    // With a CCmdUI the call only reports state, here enabled, and nothing is opened.
    ASSERT_TRUE(theApp.OnCmdMsg(c.command, &ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(m_opened.isEmpty()) << "asking for the state ran the command";

    ASSERT_TRUE(theApp.OnCmdMsg(c.command, nullptr));
    // A single space counts as unset, so the default address opens a second time.
    WriteAppSetting(c.setting, " ");
    ASSERT_TRUE(theApp.OnCmdMsg(c.command, nullptr));
    WriteAppSetting(c.setting, "https://example.org/moved");
    // A page that cannot be opened shows nothing.
    m_desktopTakesIt = false;
    // A refused open is still recorded by the hook, so the moved address ends the list.
    ASSERT_TRUE(theApp.OnCmdMsg(c.command, nullptr));
    EXPECT_EQ(m_opened,
              (QStringList{c.defaultAddress, c.defaultAddress, "https://example.org/moved"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpCommandsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpCommands, CheckForUpdatesHasNoHandler)
{
    CCmdUI ui;
    // An id with no handler: OnCmdMsg returns false and leaves ui.handled false.
    EXPECT_FALSE(theApp.OnCmdMsg(32797, &ui));
    EXPECT_FALSE(ui.handled);
}

} // namespace
