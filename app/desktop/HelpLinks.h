#pragma once
// The help and the maker's addresses, opened by the desktop: the browser for the help
// and the web site, the mail program for the support address.

#include <QUrl>

QUrl HelpFileUrl();  // the help page next to the program, else the installed one
QUrl WebSiteUrl();
QUrl SupportMailUrl();

// Each returns false when the desktop could not open it.
bool OpenHelpFile();
bool VisitWebSite();
bool MailSupport();
