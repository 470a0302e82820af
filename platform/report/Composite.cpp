#include "platform/report/Composite.h"

namespace report {

void AppendPages(Document& first, const Document& next)
{
    if (next.pages.empty())
        return;
    if (first.pages.empty()) {
        if (first.title.isEmpty())
            first.title = next.title;
        first.page = next.page;
    }
    int number = first.pages.empty() ? 0 : first.pages.back().number;
    first.pages.reserve(first.pages.size() + next.pages.size());
    for (const Page& p : next.pages) {
        first.pages.push_back(p);
        first.pages.back().number = ++number;
    }
}

} // namespace report
