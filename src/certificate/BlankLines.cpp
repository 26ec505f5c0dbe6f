#include "certificate/BlankLines.h"

#include "data/Table.h"

#include <string>

namespace dv {

void appendBlankLines(Table &lines, long long id)
{
    const std::string text = std::to_string(id);
    for (int i = 0; i < kBlankLinesPerCertificate; ++i) {
        lines.append();
        lines.fieldByName("ID").setAsString(text);
        lines.post();
    }
}

} // namespace dv
