/*
 * Builds the help page, web site and support mail addresses and hands each to the desktop's
 * default handler, reporting whether the desktop took it.
 */
#include "app/desktop/HelpLinks.h"

#include <QDesktopServices>

#include "media/ProgramFolder.h"

namespace {

constexpr const char* kHelpFile = "help.html";
constexpr const char* kWebSite = "https://www.quenlo.example/flarovex/";
constexpr const char* kSupportMail = "mailto:support@quenlo.example?subject=Flarovex";

}  // namespace

// The help file's path comes from ProgramFile in the data folder and is made a file URL.
QUrl HelpFileUrl() {
  return QUrl::fromLocalFile(QString::fromStdString(ProgramFile(kHelpFile, InstalledFolder::Data)));
}
QUrl WebSiteUrl() { return QUrl(kWebSite); }
QUrl SupportMailUrl() { return QUrl(kSupportMail); }

bool OpenHelpFile() { return QDesktopServices::openUrl(HelpFileUrl()); }
bool VisitWebSite() { return QDesktopServices::openUrl(WebSiteUrl()); }
bool MailSupport() { return QDesktopServices::openUrl(SupportMailUrl()); }
