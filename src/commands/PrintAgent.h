// The tax agent as the printed forms name it, from section [Settings] of the settings file.
#pragma once

#include <string>

namespace dv {

class IniFile;

/// A key of [Settings], empty when absent (code page 1251).
std::string agentSetting(const IniFile &ini, const char *key);
/// The organisation's name, or the natural person's three names.
std::string agentName(const IniFile &ini);
/// "INN/Kod" for an organisation, the INN alone for a natural person.
std::string agentInn(const IniFile &ini);

} // namespace dv
