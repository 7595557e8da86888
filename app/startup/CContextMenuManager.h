#pragma once

#include <QString>

#include <map>
#include <memory>

class QMenu;
class QWidget;

// Context menus registered by name, each one popup of a menu resource
// (res/MenuTable.h).
class CContextMenuManager
{
public:
    // Registers the first popup of menu `menuId` under `name`, replacing an
    // earlier one of that name. False, and nothing registered, when the
    // program has no such menu.
    bool AddMenu(const QString& name, unsigned menuId);
    // The menu registered under `name`; 0 when none.
    unsigned GetMenuByName(const QString& name) const;
    // The registered menu as a new QMenu; null when none.
    std::unique_ptr<QMenu> LoadMenu(const QString& name, QWidget* parent = nullptr) const;

private:
    std::map<QString, unsigned> m_menus;
};
