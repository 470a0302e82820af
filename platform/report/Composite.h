#pragma once
// Several rendered reports printed as one job: the pages of each further
// document follow those of the first, and the page model numbers them on.
// The parts share the first document's paper and orientation, and the page
// numbers a part printed itself ("Hoja:") stay its own count.
#include "platform/report/Report.h"

namespace report {

// Appends the pages of `next` to `first` (renumbered after its last page).
// An empty `first` takes `next`'s title and page setup.
void AppendPages(Document& first, const Document& next);

} // namespace report
