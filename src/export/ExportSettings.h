#pragma once

#include <string>

namespace dv {

class IniFile;

/// The settings the submission file is made from, read once per file. Texts are code page
/// 1251, as stored: nothing is trimmed or filled up.
struct ExportSettings
{
    std::string inn, kod, gni, company, lname, fname, sname, fio, phone, year;
    bool ul = true;        ///< the tax agent is an organisation
    bool ank = false;      ///< personal data also for individuals with an INN ("Ank", section "System")
    bool nfileA = true;    ///< advance "NFile" after a complete file
    int nfile = 1;         ///< number of this file within the reporting year

    static ExportSettings read(const IniFile &ini);
};

} // namespace dv
