/*
 * Returns the id compiled in and derives its bus object path from it.
 */
#include "app/launch/ApplicationId.h"

QString ApplicationId() { return QStringLiteral(FLAROVEX_APP_ID); }

QString ApplicationObjectPath() {
  return "/" + ApplicationId().replace('.', '/').replace('-', '_');
}
