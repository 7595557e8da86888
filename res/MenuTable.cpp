/*
 * Builds the program's menu resources once, as a static table of bars made of popups, and looks
 * them up by resource id. The three helpers make the item kinds MenuItemResource tells apart: a
 * labelled command, an empty separator and a popup holding items.
 */
#include "res/MenuTable.h"

namespace {

MenuItemResource Command(unsigned command, const char* label)
{
    return MenuItemResource{command, QString::fromUtf8(label), {}};
}

MenuItemResource Separator()
{
    return MenuItemResource{};
}

MenuItemResource Popup(const char* label, std::vector<MenuItemResource> items)
{
    return MenuItemResource{0, QString::fromUtf8(label), std::move(items)};
}

// Built on the first call and kept for the program's life, so the pointers FindMenuResource hands
// out stay valid.
const std::vector<MenuResource>& Menus()
{
    static const std::vector<MenuResource> menus = {
        {IDR_POPUP_EDIT,
         {Popup("Edit", {Command(57635, "Cu&t\tCtrl+X"), Command(57634, "&Copy\tCtrl+C"),
                         Command(57637, "&Paste\tCtrl+V")})}},
        {IDR_HELP_MENU,
         {Popup("Help",
                {Command(32778, "Folvane Online &Help..."), Command(32779, "www.quorbilex.com"),
                 Command(32781, "Try &Qavlin"), Separator(), Command(32797, "Check for &Updates"),
                 Separator(), Command(57664, "About &Folvane...")})}},
        {IDR_DOCUMENT_MENU,
         {Popup("Document", {Command(ID_REMOVE_DOCUMENT, "Remove Document"), Separator(),
                             Command(ID_ADD_ALL_PAGES, "Add all pages to merge"),
                             Command(ID_DESELECT_ALL_PAGES, "De-Select all pages")})}},
        {IDR_PAGE_MENU, {Popup("Page", {Command(ID_USE_PAGE_IN_MERGE, "Use this page in merge")})}},
        {IDR_OUTPUT_PAGE_MENU, {Popup("Page", {Command(ID_REMOVE_PAGE, "Remove page")})}},
    };
    return menus;
}

} // namespace

// Linear search in table order: the first menu with a matching id wins, and an id absent from the
// table gives null.
const MenuResource* FindMenuResource(unsigned id)
{
    for (const MenuResource& menu : Menus())
        if (menu.id == id)
            return &menu;
    return nullptr;
}
