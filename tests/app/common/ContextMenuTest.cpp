// Popup menus built from the menu resources: their items and command ids,
// the update handler before showing, and the command the user chooses.
#include "app/common/ContextMenu.h"

#include "res/MenuTable.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// "label=id" per item, "-" for a separator, "[label]" for a popup.
std::vector<std::string> Describe(QMenu* menu)
{
    std::vector<std::string> items;
    // Separators, submenus and command items are told apart in that order, so an item that opens a
    // submenu is never shown with a command id.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items.push_back("-");
        else if (action->menu())
            items.push_back("[" + action->text().toStdString() + "]");
        else
            items.push_back(action->text().toStdString() + "=" +
                            std::to_string(MenuItemCommand(action)));
    }
    return items;
}

TEST(ContextMenuTest, APopupHoldsItsItemsWithTheirCommandIds)
{
    struct Case
    {
        unsigned menu;
        std::vector<std::string> items;
    };
    // Expected texts keep the ampersand mnemonics and tab-separated shortcuts, so item text is
    // compared exactly as the resource holds it.
    const Case cases[] = {
        {IDR_DOCUMENT_MENU,
         {"Remove Document=32782", "-", "Add all pages to merge=32786",
          "De-Select all pages=32785"}},
        {IDR_POPUP_EDIT, {"Cu&t\tCtrl+X=57635", "&Copy\tCtrl+C=57634", "&Paste\tCtrl+V=57637"}},
        {IDR_OUTPUT_PAGE_MENU, {"Remove page=32790"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMenu> menu = LoadPopupMenu(c.menu);
        ASSERT_TRUE(menu) << c.menu;
        EXPECT_EQ(Describe(menu.get()), c.items) << c.menu;
    }
}

TEST(ContextMenuTest, AMissingMenuOrPopupGivesNoMenu)
{
    // 999 names no menu, so the loader gives an empty pointer. For IDR_HELP_MENU, popup index 0
    // loads while 1 and -1 do not.
    EXPECT_FALSE(LoadPopupMenu(999));
    EXPECT_FALSE(LoadPopupMenu(IDR_HELP_MENU, 1));
    EXPECT_FALSE(LoadPopupMenu(IDR_HELP_MENU, -1));
    EXPECT_TRUE(LoadPopupMenu(IDR_HELP_MENU, 0));
}

TEST(ContextMenuTest, ItemsAreEnabledCheckedAndFoundByCommand)
{
    std::unique_ptr<QMenu> menu = LoadPopupMenu(IDR_DOCUMENT_MENU);
    // Enabling and checking go by command id, not by position in the menu.
    EnableMenuItem(menu.get(), ID_ADD_ALL_PAGES, false);
    CheckMenuItem(menu.get(), ID_DESELECT_ALL_PAGES, true);
    EnableMenuItem(menu.get(), 12345, false); // no such item: nothing
    EXPECT_FALSE(FindMenuItem(menu.get(), ID_ADD_ALL_PAGES)->isEnabled());
    EXPECT_TRUE(FindMenuItem(menu.get(), ID_REMOVE_DOCUMENT)->isEnabled());
    EXPECT_TRUE(FindMenuItem(menu.get(), ID_DESELECT_ALL_PAGES)->isChecked());
    // No item answers to command 0.
    EXPECT_EQ(FindMenuItem(menu.get(), 0), nullptr);
}

// Answers the next popup with the item of `command`, or dismisses it.
void AnswerNextPopup(unsigned command, bool* seen)
{
    // Heap-allocated because it outlives this function. It polls every 10 ms until a popup is
    // active, since TrackPopupMenu does not return while its popup is open.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, command, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup yet: wait for the next tick.
        if (!menu)
            return;
        *seen = true;
        if (QAction* item = FindMenuItem(menu, command)) {
            // Making the item active and pressing Return chooses it as a user would. A command
            // with no item, such as 0, closes the menu instead, which counts as dismissed.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
        // deleteLater removes the timer once control is back in the event loop; stop keeps it from
        // firing again before then.
        timer->deleteLater();
        timer->stop();
    });
    timer->start(10);
}

TEST(ContextMenuTest, TrackingGivesTheChosenCommandOrZeroWhenDismissed)
{
    struct Case
    {
        const char* what;
        unsigned answer;
        unsigned expected;
    };
    const Case cases[] = {
        {"chosen", ID_REMOVE_DOCUMENT, ID_REMOVE_DOCUMENT},
        {"dismissed", 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMenu> menu = LoadPopupMenu(IDR_DOCUMENT_MENU);
        std::vector<unsigned> updated;
        bool seen = false;
        AnswerNextPopup(c.answer, &seen);
        const unsigned command =
            TrackPopupMenu(menu.get(), QPoint(50, 50), [&](QAction* item, unsigned id) {
                // The update callback runs for each command item before the menu appears, so seen
                // must still be false here.
                EXPECT_FALSE(seen) << "updates come before the menu shows";
                EXPECT_EQ(MenuItemCommand(item), id);
                updated.push_back(id);
            });
        EXPECT_TRUE(seen) << c.what;
        EXPECT_EQ(command, c.expected) << c.what;
        // Updates come in menu order and skip the separator, so only the three command items
        // appear.
        EXPECT_EQ(updated, (std::vector<unsigned>{ID_REMOVE_DOCUMENT, ID_ADD_ALL_PAGES,
                                                  ID_DESELECT_ALL_PAGES}))
            << c.what;
    }
}

TEST(ContextMenuTest, AnItemDisabledByItsUpdateHandlerCannotBeChosen)
{
    std::unique_ptr<QMenu> menu = LoadPopupMenu(IDR_OUTPUT_PAGE_MENU);
    bool seen = false;
    AnswerNextPopup(ID_REMOVE_PAGE, &seen);
    // Backstop: should Return on the disabled item leave the menu open, this closes it after 500
    // ms so tracking ends.
    QTimer::singleShot(500, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    const unsigned command = TrackPopupMenu(
        menu.get(), QPoint(50, 50), [](QAction* item, unsigned) { item->setEnabled(false); });
    EXPECT_TRUE(seen);
    EXPECT_EQ(command, 0u);
}

} // namespace
