/*
 * Reads a folder's listing once and picks the entry whose name equals the wanted one after folding
 * ASCII letters to capitals, with accept as a further filter.
 */
#include "data/NameInFolder.h"

#include "platform/Files.h"

#include <vector>

namespace dv {

namespace {

bool sameAsciiName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Other bytes, such as those of Cyrillic letters, must match exactly.
        const char x = (a[i] >= 'a' && a[i] <= 'z') ? char(a[i] - 32) : a[i];
        const char y = (b[i] >= 'a' && b[i] <= 'z') ? char(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> nameInFolder(const std::string &folder, const std::string &name,
                                        const std::function<bool(const std::string &)> &accept)
{
    std::vector<std::string> names;
    if (!platform::namesIn(folder, names))
        return std::nullopt;
    std::optional<std::string> found;
    for (const std::string &n : names) {
        // An entry accept refuses is skipped even when spelled exactly.
        if (!sameAsciiName(n, name) || (accept && !accept(n)))
            continue;
        if (n == name)
            return n;   // the exact spelling wins over another one
        // Keeps the first other spelling but reads on, since the exact one may follow.
        if (!found)
            found = n;
    }
    return found;
}

} // namespace dv
