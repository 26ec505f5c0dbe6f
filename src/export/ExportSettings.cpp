#include "export/ExportSettings.h"

#include "data/IniFile.h"

namespace dv {

ExportSettings ExportSettings::read(const IniFile &ini)
{
    const std::string s = "Settings";
    ExportSettings r;
    r.inn = ini.readString(s, "INN", "");
    r.kod = ini.readString(s, "Kod", "");
    r.gni = ini.readString(s, "GNI", "");
    r.company = ini.readString(s, "Company", "");
    r.lname = ini.readString(s, "LName", "");
    r.fname = ini.readString(s, "FName", "");
    r.sname = ini.readString(s, "SName", "");
    r.fio = ini.readString(s, "FIO", "");
    r.phone = ini.readString(s, "Phone", "");
    r.year = ini.readString(s, "Year", "");
    r.ul = ini.readBool(s, "UL", true);
    r.nfileA = ini.readBool(s, "NFileA", true);
    r.nfile = ini.readInteger(s, "NFile", 1);
    r.ank = ini.readBool("System", "Ank", false);
    return r;
}

} // namespace dv
