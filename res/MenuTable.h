#pragma once

#include <QString>

#include <vector>

// The menu resources: each menu is a bar of popups, each popup a list of
// items. Labels are as the program shows them, with "&" before the mnemonic
// and "\t" before a shortcut text.

enum : unsigned
{
    IDR_POPUP_EDIT = 119,       // "Edit": Cut, Copy, Paste
    IDR_HELP_MENU = 325,        // the command bar's help menu
    IDR_DOCUMENT_MENU = 326,    // a document's header
    IDR_PAGE_MENU = 327,        // a page of the input area
    IDR_OUTPUT_PAGE_MENU = 328, // a page of the output area
};

// Commands of the boxes' menus.
enum : unsigned
{
    ID_REMOVE_DOCUMENT = 32782,
    ID_DESELECT_ALL_PAGES = 32785,
    ID_ADD_ALL_PAGES = 32786,
    ID_REMOVE_PAGE = 32790,
    ID_USE_PAGE_IN_MERGE = 32791,
};

// A command (command != 0), a separator (command 0, no label, no items) or a
// popup (items not empty).
struct MenuItemResource
{
    unsigned command = 0;
    QString label;
    std::vector<MenuItemResource> items;

    bool IsPopup() const { return !items.empty(); }
    bool IsSeparator() const { return command == 0 && items.empty(); }
};

struct MenuResource
{
    unsigned id = 0;
    std::vector<MenuItemResource> popups; // the bar's popups in order
};

// Menu `id`, or null when the program has none.
const MenuResource* FindMenuResource(unsigned id);
