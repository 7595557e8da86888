/*
 * Keeps a map from names to menu resource ids, checks each id against the resource table when it
 * is added, and builds a new QMenu from that menu's first popup on every LoadMenu call.
 */
#include "app/startup/CContextMenuManager.h"

#include "app/common/ContextMenu.h"

#include "res/MenuTable.h"

#include <QMenu>

bool CContextMenuManager::AddMenu(const QString& name, unsigned menuId)
{
    const MenuResource* menu = FindMenuResource(menuId);
    // A menu with no popup is refused, because LoadMenu always asks for popup 0.
    if (!menu || menu->popups.empty())
        return false;
    m_menus[name] = menuId;
    return true;
}

unsigned CContextMenuManager::GetMenuByName(const QString& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? 0 : found->second;
}

std::unique_ptr<QMenu> CContextMenuManager::LoadMenu(const QString& name, QWidget* parent) const
{
    const unsigned id = GetMenuByName(name);
    return id ? LoadPopupMenu(id, 0, parent) : nullptr;
}
