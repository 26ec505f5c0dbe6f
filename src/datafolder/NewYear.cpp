#include "datafolder/NewYear.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "certificate/BlankLines.h"
#include "data/Codepage.h"
#include "data/KeptView.h"
#include "datafolder/DataFolder.h"
#include "data/Date.h"
#include "data/DbfFile.h"
#include "data/IniFile.h"
#include "data/Schema.h"
#include "data/SystemError.h"
#include "data/Table.h"
#include "data/TempFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace fs = std::filesystem;

namespace {

/// The recipient's fields: what stays true of a person from one year to the next.
const char *const kCarriedFields[] = {
    "INN",   "GNI",   "FNAME",  "SNAME", "LNAME",  "DOCUM", "SERIA",  "DR",     "COUNTRY", "INDEX",
    "REGION", "RAYON", "GOROD", "PUNKT", "STREET", "DOM",   "KORPUS", "KVART", "STATUS",  "MESTO",
};

void copyValue(const Field &from, Field &to)
{
    if (from.isNull()) {
        to.clear();
        return;
    }
    switch (from.type()) {
    case FieldType::Date: to.setAsDate(from.asDate()); break;
    case FieldType::Numeric: to.setAsFloat(from.asFloat()); break;
    case FieldType::Logical: to.setAsBoolean(from.asBoolean()); break;
    default: to.setAsString(from.asString()); break;
    }
}

void copyFile(const std::string &from, const std::string &to)
{
    std::ifstream in(platform::pathOf(from), std::ios::binary);
    if (!in)
        throw FolderError("не удается прочитать файл " + from);
    std::ofstream out(platform::pathOf(to), std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!out.flush() || in.bad())
        throw FolderError("не удается записать файл " + to);
}

void syncFile(const std::string &path)
{
    if (const int fd = platform::openFile(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        platform::syncFile(fd);
        ::close(fd);
    }
}

/// The old year as a number, or a FolderError: a year cannot be raised from nothing.
int oldYearNumber(const std::string &settings)
{
    const std::string year = IniFile(settings).readString("Settings", "Year", "");
    if (year.size() == 4 && year.find_first_not_of("0123456789") == std::string::npos && year < "9999")
        return std::stoi(year);
    throw FolderError("в общих сведениях папки не указан отчетный год (четыре цифры): "
                      "новый год не создан");
}

/// Appends the carried certificates to the new base table; returns how many.
int carryCertificates(Table &oldBase, Table &newBase)
{
    KeptView oldView(oldBase);
    int n = 0;
    oldBase.setFiltered(false);
    oldBase.setIndexName("NSPRAV");
    for (oldBase.first(); !oldBase.isEmpty() && !oldBase.eof(); oldBase.next()) {
        ++n;
        newBase.append();
        newBase.fieldByName("ID").setAsInteger(n);
        newBase.fieldByName("NSPRAV").setAsInteger(n);
        newBase.fieldByName("MARK").setAsString(" ");
        for (const char *name : kCarriedFields)
            copyValue(oldBase.fieldByName(name), newBase.fieldByName(name));
        for (int m = 1; m <= 12; ++m)
            newBase.fieldByName("P" + std::to_string(m)).setAsBoolean(false);
        newBase.fieldByName("DS").setAsDate(Date::today());   // drawn up today, as a new one
        newBase.post();
    }
    oldView.restore();
    return n;
}

} // namespace

std::string suggestedNewYearFolder(const std::string &oldFolder, const std::string &oldYear)
{
    const fs::path old = platform::pathOf(absoluteFolder(oldFolder));
    const std::string name = platform::pathText(old.filename());
    std::string next;
    if (oldYear.size() == 4 && oldYear.find_first_not_of("0123456789") == std::string::npos)
        next = std::to_string(std::stoi(oldYear) + 1);
    if (next.empty())
        return platform::pathText(old.parent_path() / platform::pathOf(name + "-new"));
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, oldYear) == 0)
        return platform::pathText(old.parent_path() / platform::pathOf(name.substr(0, name.size() - 4) + next));
    return platform::pathText(old.parent_path() / platform::pathOf(name + "-" + next));
}

NewYearResult carryOverYear(Table &oldBase, const std::string &oldFolder, const std::string &oldSettings,
                            const std::string &target)
{
    std::string dir = target;
    while (dir.size() > 1 && platform::isSeparator(dir.back()))
        dir.pop_back();
    std::error_code ec;
    if (dir.empty() || fs::exists(fs::symlink_status(platform::pathOf(dir), ec)))
        throw FolderError("папка " + dir + " уже существует: новый год не создан, выберите новую папку");
    const int year = oldYearNumber(oldSettings);
    const fs::path targetPath = platform::pathOf(dir);
    const std::string parent = targetPath.has_parent_path() ? platform::pathText(targetPath.parent_path()) : std::string(".");
    if (!fs::is_directory(platform::pathOf(parent), ec))
        throw FolderError("папки " + parent + " нет: новый год не создан");
    if (!platform::mayAccess(parent, W_OK | X_OK))
        throw FolderError("нет права записи в папку " + parent + ": новый год не создан");

    // What a killed run left beside it goes first; this one's folder is locked while it works.
    removeStaleTemps(parent);
    std::string temp;
    const int lock = createTempFolder(dir, temp);
    if (lock < 0)
        throw FolderError("не удается создать папку рядом с " + dir + ": " + systemErrorText(errno));
    struct CloseLock
    {
        int fd;
        ~CloseLock() { ::close(fd); }
    } closeLock{lock};
    NewYearResult result;
    try {
        const std::vector<TableFile> old = tableFiles(oldFolder);
        const auto &schemas = allSchemas();
        for (size_t i = 0; i < schemas.size(); ++i) {
            const std::string path = temp + "/" + schemas[i]->fileName;
            if (i >= 3) {   // the reference books, as they are
                copyFile(old[i].path, path);
                syncFile(path);
            } else {
                DbfFile::create(path, *schemas[i]);
            }
        }
        Table newBase(baseSchema());
        newBase.setDirectory(temp);
        newBase.open();
        result.certificates = carryCertificates(oldBase, newBase);
        newBase.save();
        newBase.close();
        // Each carried certificate gets the empty lines a new one gets, ready for typing.
        for (const TableSchema *schema : {&dohodSchema(), &vychetSchema()}) {
            Table lines(*schema);
            lines.setDirectory(temp);
            lines.open();
            {
                WriteBatch batch(lines);
                for (int id = 1; id <= result.certificates; ++id)
                    appendBlankLines(lines, id);
                batch.end();
            }
            lines.save();
            lines.close();
        }

        const std::string settings = temp + "/Dorvesta.ini";
        if (fs::is_regular_file(platform::pathOf(oldSettings), ec))
            copyFile(oldSettings, settings);
        IniFile ini(settings);
        result.year = std::to_string(year + 1);
        ini.writeString("Settings", "Year", result.year);
        ini.writeInteger("Settings", "NFile", 1);
        ini.writeInteger("System", "LastID", result.certificates);
        ini.writeString("System", "ShutDown", "Normal");
        syncFile(settings);

        if (platform::renameNoReplace(temp, dir) != 0)
            throw FolderError("не удается переименовать " + temp + " в " + dir + ": " + systemErrorText(errno));
        syncFolderEntries(parent);
    } catch (const std::exception &e) {
        fs::remove_all(platform::pathOf(temp), ec);
        if (dynamic_cast<const FolderError *>(&e))
            throw;
        throw FolderError(std::string(e.what()) + ": новый год не создан");
    }
    result.folder = dir;
    result.settingsPath = folderSettingsPath(dir);
    return result;
}

} // namespace dv
