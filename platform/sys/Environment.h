#pragma once
#include <QString>

namespace sys {

// Folder of the running executable, ending in the native separator.
QString ProgramFolder();

} // namespace sys
