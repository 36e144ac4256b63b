#pragma once
// What every player of the program sets before it starts: no configuration files, no
// terminal, no key bindings, sound to the first output that works down to a null one.

#include <mpv/client.h>

void SetCommonPlayerOptions(mpv_handle* player);
