// A stand-in for the register window under a long command: records the status texts it is given
// and follows the depth of the nested wait cursor.
#pragma once

#include "data/Codepage.h"
#include "data/CommandHost.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dv::test {

class RecordingHost : public CommandHost
{
public:
    std::vector<std::string> statuses;   ///< UTF-8, in order; "" where the panel was cleared
    int waitDepth = 0;                   ///< the wait cursor's depth now (0: the normal cursor)
    int maxWaitDepth = 0;
    int waitCalls = 0;                   ///< times the wait cursor was begun

    void setStatus(const std::string &cp1251) override { statuses.push_back(cp::utf8From1251(cp1251)); }
    void beginWait() override
    {
        maxWaitDepth = std::max(maxWaitDepth, ++waitDepth);
        ++waitCalls;
    }
    void endWait() override { --waitDepth; }
};

} // namespace dv::test
