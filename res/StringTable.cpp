/*
 * Maps string ids to UTF-8 texts held in a constant table sorted by id, found by binary search and
 * converted to QString on each lookup. The two-argument LoadResString reports whether the id
 * exists; the one-argument form and FormatResString build on it and give an empty text for an
 * unknown id. FormatResString fills only the first %s and leaves %d and other formats for the
 * caller.
 */
#include "res/StringTable.h"

#include "res/ResourceIds.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row; text points at a string literal, so rows own no memory.
struct Entry
{
    unsigned id;
    const char* text; // UTF-8
};

// Sorted by id, for the binary search; "\n" is a line break of the text.
constexpr Entry kStrings[] = {
    {IDP_OLE_INIT_FAILED,
     "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDS_ADD_FILE, "Add File"},
    {IDS_ADD_FOLDER, "Add Folder"},
    {IDS_CLEAR_ALL, "Clear All"},
    {IDS_SAVE_MERGED, "Save Merged"},
    {IDS_FILE_FILTER, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||"},
    {IDS_ENTER_PASSWORD, "Enter Password for %s"},
    {IDS_CANNOT_OPEN_FILE, "Cannot open file '%s'"},
    {IDS_EMPTY_TITLE, "Choose files or folders to merge"},
    {IDS_EMPTY_HINT, "You can also drag files from the desktop"},
    {IDS_OUTPUT_FILE_PAGES, "Output File: %d Pages"},
    {IDS_PAGE_CAPTION, "Page: %d"},
    {IDS_ERROR_READING, "Error while reading %s"},
    {IDS_ENTER_COPY_PASSWORD, "Enter password for copying permission of file %s"},
    {IDS_SHOW_FILE_CONTENTS, "Show file contents"},
    {IDS_HIDE_FILE_CONTENTS, "Hide file contents"},
    {IDS_REMOVE_FILE_TIP, "Remove the file from the merge"},
    {IDS_REMOVE_PAGE_TIP, "Remove the page from the output"},
    {IDS_TOGGLE_FILE_TIP, "Toggle this file's output"},
    {IDS_TOGGLE_PAGE_TIP, "Toggle this page's output"},
    {IDS_SELECT_FOLDER, "Select a folder"},
    {IDS_SPLASH_VERSION, "Version <version>\n\n<user>\n<company>"},
    {IDS_CLICK_TO_DISMISS, "Click to dismiss"},
    {IDS_CANNOT_SAVE, "Cannot save the file"},
    {IDS_NO_PAGES, "You have selected no pages to merge!"},
    {IDS_MERGE_FAILED, "An error has occured while creating the merged file"},
    {IDS_OUTPUT_IS_INPUT, "Error: the output file is one of the input files"},
    {IDS_OPTIONS_BUTTON, "Options..."},
    {IDS_NO_DOCUMENTS, "Please add one or more documents by dragging them into the application, "
                       "or by using the Add File or Add Folder buttons"},
    {IDS_LOADING, "Loading..."},
    {IDS_TWO_DOCUMENTS, "Please select pages to merge from at least 2 different documents"},
    {IDS_TIP_ADD_FILE, "Add File (Ctrl+O)\nAdd a file to merge"},
    {IDS_TIP_ADD_FOLDER, "Add Folder (ctrl+f)\nAdd contents of folder to merge"},
    {IDS_TIP_CLEAR_ALL, "Clear All (ctrl+x)\nRemove all files from merge"},
    {IDS_TIP_SAVE_MERGED, "Save Merged (ctrl+s)\nCreate merged file and save"},
    {IDS_PAGE_CAPTION_SHORT, "P.: %d"},
    {IDS_SPLASH_COPYRIGHT, "<copyright>"},
    {IDS_EDIT_MENU, "Edit"},
    {IDS_EMPTY_PASSWORD, "Error: you must enter a non-empty password"},
    {IDS_NO_PERMISSIONS, "Error: you've entered a password, but didn't select any permissions "
                         "to require that password"},
    {IDS_APP_TITLE, "Folvane"},
};

// Checked at compile time, so an entry added out of order stops the build instead of making
// lower_bound miss ids.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }),
              "the string table must stay sorted by id");

} // namespace

bool LoadResString(unsigned id, QString& out)
{
    // lower_bound returns the first row whose id is not below the wanted one. For 205 that is the
    // IDS_ENTER_PASSWORD row; for 219, which has no row, it lands on 220 and the id check below
    // rejects it.
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, unsigned wanted) { return e.id < wanted; });
    if (it == std::end(kStrings) || it->id != id)
        return false;
    out = QString::fromUtf8(it->text);
    return true;
}

QString LoadResString(unsigned id)
{
    QString text;
    // The found flag is dropped, so an unknown id leaves text as the empty QString.
    LoadResString(id, text);
    return text;
}

QString FormatResString(unsigned id, const QString& arg)
{
    QString text = LoadResString(id);
    // Only the first "%s" is replaced. For IDS_CANNOT_OPEN_FILE with arg "a.pdf" the result is
    // "Cannot open file 'a.pdf'"; a text without %s comes back unchanged.
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}
