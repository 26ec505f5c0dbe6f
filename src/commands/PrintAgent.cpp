/*
 * Reads the agent's details from [Settings] afresh on each call; the UL flag, true when absent,
 * picks the company's fields or the person's.
 */
#include "commands/PrintAgent.h"

#include "data/IniFile.h"

namespace dv {

namespace {

bool agentIsCompany(const IniFile &ini)
{
    return ini.readBool("Settings", "UL", true);
}

} // namespace

std::string agentSetting(const IniFile &ini, const char *key)
{
    return ini.readString("Settings", key, std::string());
}

std::string agentName(const IniFile &ini)
{
    if (agentIsCompany(ini))
        return agentSetting(ini, "Company");
    // The two spaces stay even when a part is absent: LName "A" alone gives "A" followed by two
    // spaces.
    return agentSetting(ini, "LName") + " " + agentSetting(ini, "FName") + " " + agentSetting(ini, "SName");
}

std::string agentInn(const IniFile &ini)
{
    if (agentIsCompany(ini))
        return agentSetting(ini, "INN") + "/" + agentSetting(ini, "Kod");
    return agentSetting(ini, "INN");
}

} // namespace dv
