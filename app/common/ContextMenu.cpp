/*
 * Builds QMenu trees from menu resources and stores each command id in its action's data. The
 * other functions read that id back to find, enable, check or update items and to report the
 * user's choice. FindMenuItem and UpdateMenuItems recurse into submenus, and TrackPopupMenu runs
 * the update pass before the menu shows.
 */
#include "app/common/ContextMenu.h"

#include "res/MenuTable.h"

#include <QAction>
#include <QMenu>

namespace {

// The command id rides in the action's data; a popup's or separator's data
// stays empty.
void AddItems(QMenu* menu, const std::vector<MenuItemResource>& items)
{
    for (const MenuItemResource& item : items) {
        if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(item.label);
            AddItems(sub, item.items);
        } else if (item.IsSeparator()) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(item.label);
            action->setData(item.command);
        }
    }
}

} // namespace

std::unique_ptr<QMenu> LoadPopupMenu(unsigned menuId, int submenuIndex, QWidget* parent)
{
    const MenuResource* resource = FindMenuResource(menuId);
    // An unknown menu id or an index outside the resource's popups gives null instead of an
    // out-of-range access.
    if (!resource || submenuIndex < 0 || submenuIndex >= static_cast<int>(resource->popups.size()))
        return nullptr;
    const MenuItemResource& popup = resource->popups[static_cast<size_t>(submenuIndex)];
    auto menu = std::make_unique<QMenu>(popup.label, parent);
    AddItems(menu.get(), popup.items);
    return menu;
}

unsigned MenuItemCommand(const QAction* item)
{
    // A submenu or separator gives 0 whatever its data, and so does data that does not convert to
    // an unsigned number.
    if (!item || item->menu() || item->isSeparator())
        return 0;
    bool ok = false;
    const unsigned command = item->data().toUInt(&ok);
    return ok ? command : 0;
}

QAction* FindMenuItem(QMenu* menu, unsigned command)
{
    if (!menu || command == 0)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            // Depth-first: a match inside a submenu wins over items that come after that submenu.
            if (QAction* found = FindMenuItem(sub, command))
                return found;
        } else if (MenuItemCommand(action) == command) {
            return action;
        }
    }
    return nullptr;
}

void EnableMenuItem(QMenu* menu, unsigned command, bool enable)
{
    if (QAction* item = FindMenuItem(menu, command))
        item->setEnabled(enable);
}

void CheckMenuItem(QMenu* menu, unsigned command, bool check)
{
    if (QAction* item = FindMenuItem(menu, command)) {
        // setChecked does nothing on an action that is not checkable, so the action is made
        // checkable first.
        item->setCheckable(true);
        item->setChecked(check);
    }
}

void UpdateMenuItems(QMenu* menu, const MenuItemUpdate& update)
{
    if (!menu || !update)
        return;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            UpdateMenuItems(sub, update);
        else if (const unsigned command = MenuItemCommand(action))
            update(action, command);
    }
}

unsigned TrackPopupMenu(QMenu* popup, const QPoint& screenPoint, const MenuItemUpdate& update)
{
    if (!popup)
        return 0;
    UpdateMenuItems(popup, update);
    // exec blocks in a nested event loop and returns null when the menu is dismissed.
    const QAction* chosen = popup->exec(screenPoint);
    // A disabled item counts as no choice.
    if (!chosen || !chosen->isEnabled())
        return 0;
    return MenuItemCommand(chosen);
}
