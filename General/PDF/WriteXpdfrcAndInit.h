#pragma once

// The viewer library's font configuration file "xpdfrc" in the maker's folder
// of the all-users application-data folder: written once, when it is not
// there, then handed to the viewer library at start-up.

#include <QString>

#include <functional>

// One row of the font table: a standard PDF font (or, with the CID flag, a
// named CID font) mapped to a TrueType file of the fonts folder.
struct XpdfrcFontRow
{
    bool cid;
    const char* pdfFontName; // null ends the table
    const char* fileName;
    // Used instead of fileName when that file is missing; null for rows that
    // name their file whether or not it exists.
    const char* fallbackFileName;
};

// The 18 rows, in the file's order, then the end row.
extern const XpdfrcFontRow g_xpdfrcFonts[];

// Writes the file when it does not exist yet, then initialises the viewer
// library with its path. True when the library was initialised; false only
// when the folders could not be found or a font line could not be written
// whole (the incomplete file is then removed, so the next start writes it
// again). Called once at start-up on the user-interface thread.
//
// The file, every line ended by CR LF:
//   textKeepTinyChars yes
//   displayFontTT Courier <fonts>/cour.ttf            (one line per row;
//   ...                                               CID rows start with
//   displayNamedCIDFontTT BookAntiqua <fonts>/bkant.ttf   displayNamedCIDFontTT)
//   then each language pack's text, followed by one more line end.
// <fonts> is the Windows folder followed by "/Fonts", in UTF-8. A language
// pack is a folder "LangPack-*" beside the program (any letter case, taken in
// name order ignoring case) holding "add-to-xpdfrc": 8-bit locale text in
// which "<!-Fonts->" stands for <fonts> and "<!-InstallDir->" for the
// program's folder with its trailing "/".
// Example: with the Windows folder /srv/win, the sixth line is
//   "displayFontTT Helvetica /srv/win/Fonts/arial.ttf\r\n".
bool WriteXpdfrcAndInit();

// The same for a given program file path, with the library's initialisation
// given as initLibrary (it receives the file's path as 8-bit locale bytes).
// WriteXpdfrcAndInit() passes the running program and pdfInitLibrary.
bool WriteXpdfrcAndInit(const QString& programFile,
                        const std::function<void(const char*)>& initLibrary);
