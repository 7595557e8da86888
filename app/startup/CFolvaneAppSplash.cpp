#include "app/startup/CFolvaneApp.h"

#include "app/startup/CFolvaneSplash.h"

#include "General/Util/RegistryReader.h"
#include "General/Util/VersionInfo.h"

void CFolvaneApp::ShowSplash(bool about)
{
    ShowFolvaneSplash(about, CFolvaneSplash::kPictureId);
}

void ShowFolvaneSplash(bool about, unsigned pictureId)
{
    // 1.-2. The splash becomes the live one; its lines start empty.
    auto* splash = new CFolvaneSplash;
    SplashTextLines lines;

    // 3.-4. Who the program is registered to, and its own version block.
    const QString key = QStringLiteral("Software\\Quorbilex\\Folvane");
    const QString user = ReadRegistryString(HKEY_LOCAL_MACHINE, key, QStringLiteral("UserName"));
    const QString company =
        ReadRegistryString(HKEY_LOCAL_MACHINE, key, QStringLiteral("CompanyName"));
    const VersionInfo versionInfo;
    VersionNumber version;
    versionInfo.GetProductVersion(version);
    QString copyright;
    versionInfo.QueryDefaultString(copyright, QStringLiteral("LegalCopyright"));

    // 5. The About box's own line comes last.
    FormatAboutText(lines, kSplashLines, version, user, company, copyright);
    if (about)
        FormatAboutText(lines, kAboutLines, version, user, company, copyright);

    // 6. Topmost at start-up, modal as the About box. A splash that could
    //    not be shown has no window to delete it, so it goes here.
    if (!splash->Display(pictureId, CFolvaneSplash::kIconId, lines, !about) && !splash->HasWindow())
        delete splash;
}
