#pragma once

// Named ids of the string table (res/StringTable.cpp holds the texts).
// Add a name here when a text is added there.
enum : unsigned
{
    IDP_OLE_INIT_FAILED = 100,

    // Command bar captions
    IDS_ADD_FILE = 200,
    IDS_ADD_FOLDER = 201,
    IDS_CLEAR_ALL = 202,
    IDS_SAVE_MERGED = 203,

    // Documents, prompts and the save road
    IDS_FILE_FILTER = 204,
    IDS_ENTER_PASSWORD = 205,
    IDS_CANNOT_OPEN_FILE = 206,
    IDS_EMPTY_TITLE = 207,
    IDS_EMPTY_HINT = 208,
    IDS_OUTPUT_FILE_PAGES = 209,
    IDS_PAGE_CAPTION = 210,
    IDS_ERROR_READING = 211,
    IDS_ENTER_COPY_PASSWORD = 212,

    // Display-box tooltips
    IDS_SHOW_FILE_CONTENTS = 213,
    IDS_HIDE_FILE_CONTENTS = 214,
    IDS_REMOVE_FILE_TIP = 215,
    IDS_REMOVE_PAGE_TIP = 216,
    IDS_TOGGLE_FILE_TIP = 217,
    IDS_TOGGLE_PAGE_TIP = 218,

    IDS_SELECT_FOLDER = 220,

    // Splash and about window
    IDS_SPLASH_VERSION = 222,
    IDS_CLICK_TO_DISMISS = 223,

    IDS_CANNOT_SAVE = 226,
    IDS_NO_PAGES = 227,
    IDS_MERGE_FAILED = 228,
    IDS_OUTPUT_IS_INPUT = 229,
    IDS_OPTIONS_BUTTON = 231,
    IDS_NO_DOCUMENTS = 232,
    IDS_LOADING = 233,
    IDS_TWO_DOCUMENTS = 234,

    // Command bar tips: label, line feed, description
    IDS_TIP_ADD_FILE = 235,
    IDS_TIP_ADD_FOLDER = 236,
    IDS_TIP_CLEAR_ALL = 237,
    IDS_TIP_SAVE_MERGED = 238,

    IDS_PAGE_CAPTION_SHORT = 239,
    IDS_SPLASH_COPYRIGHT = 241,

    IDS_EDIT_MENU = 306,

    // Output options dialog
    IDS_EMPTY_PASSWORD = 580,
    IDS_NO_PERMISSIONS = 581,

    IDS_APP_TITLE = 57344,
};
