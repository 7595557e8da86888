#pragma once

#include <QPoint>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// Popup menus built from the menu resources (res/MenuTable.h). Every command
// item carries its command id; separators and popups carry 0.
//
//     auto popup = LoadPopupMenu(IDR_DOCUMENT_MENU, 0, view);
//     EnableMenuItem(popup.get(), ID_ADD_ALL_PAGES, false);
//     unsigned command = TrackPopupMenu(popup.get(), screenPoint);
//     if (command == ID_REMOVE_DOCUMENT) ...

// Popup `submenuIndex` of menu `menuId` as a new QMenu; null when there is no
// such menu or popup.
std::unique_ptr<QMenu> LoadPopupMenu(unsigned menuId, int submenuIndex = 0,
                                     QWidget* parent = nullptr);

// The command id of an item; 0 for separators, popups and foreign actions.
unsigned MenuItemCommand(const QAction* item);

// The first item with `command`, submenus included; null when none.
QAction* FindMenuItem(QMenu* menu, unsigned command);
// Both are no-ops when the menu has no such item.
void EnableMenuItem(QMenu* menu, unsigned command, bool enable);
void CheckMenuItem(QMenu* menu, unsigned command, bool check);

// A command-update handler: sets the item's state before the menu shows.
using MenuItemUpdate = std::function<void(QAction* item, unsigned command)>;

// Runs `update` for every command item (submenus included).
void UpdateMenuItems(QMenu* menu, const MenuItemUpdate& update);

// Runs `update` for every command item, shows `popup` at `screenPoint` and
// waits for the user; returns the chosen command id, 0 when the menu was
// dismissed. Nothing is posted: the caller handles the command.
unsigned TrackPopupMenu(QMenu* popup, const QPoint& screenPoint, const MenuItemUpdate& update = {});
