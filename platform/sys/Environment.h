#pragma once
#include <QString>

namespace sys {

// Folder of the running executable, ending in the native separator.
QString ProgramFolder();

// Names the local zone's file in TZ when the environment names no zone:
// with TZ unset the C library looks that file up again on every local-time
// conversion (a stat per date read or written), named it is read once. A
// zone the environment names stays. Call it before any thread starts.
void NombraZonaLocal();

} // namespace sys
