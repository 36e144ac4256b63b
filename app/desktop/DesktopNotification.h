#pragma once
// A message on the desktop from the freedesktop notification service on the session bus
// (org.freedesktop.Notifications). Without a bus or a service nothing shows, silently.

class QString;

// Sends the message and returns at once; never waits for the bus.
void NotifyDesktop(const QString& summary, const QString& body);
