// A settings file saved as UTF-8 by a text editor reads as the same texts as its 1251 form.
#include "data/Codepage.h"
#include "data/IniFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace dv {
namespace {

const std::string kCompanyUtf8 = "ООО «Ромашка» №1";

std::string writeFile(const test::TempDir &dir, const std::string &bytes)
{
    const std::string path = dir.file("Dorvesta.ini");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(IniUtf8, Utf8FileWithOrWithoutMarkReadsAs1251)
{
    const std::string want = cp::cp1251FromUtf8(kCompanyUtf8).value();
    for (const std::string &prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
        test::TempDir dir;
        const std::string path = writeFile(dir, prefix + "[Settings]\r\nCompany=" + kCompanyUtf8 + "\r\nPerc=13\r\n");
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Settings", "Company", ""), want);
        EXPECT_EQ(ini.readInteger("Settings", "Perc", 12), 13);
        // A write keeps the other keys, now stored in 1251.
        ini.writeString("System", "ShutDown", "Normal");
        EXPECT_EQ(IniFile(path).readString("Settings", "Company", ""), want);
        EXPECT_EQ(IniFile(path).readString("System", "ShutDown", ""), "Normal");
    }
}

TEST(IniUtf8, CodePage1251FileIsLeftAsItIs)
{
    test::TempDir dir;
    const std::string company = cp::cp1251FromUtf8(kCompanyUtf8).value();
    const std::string path = writeFile(dir, "[Settings]\nCompany=" + company + "\nFIO=ИВАНОВ\n");
    EXPECT_EQ(IniFile(path).readString("Settings", "Company", ""), company);
    // Mixed: one UTF-8 line among 1251 ones is no UTF-8 file; the bytes stay.
    const std::string mixed = writeFile(dir, "[Settings]\nCompany=" + company + "\nFIO=" + kCompanyUtf8 + "\n");
    EXPECT_EQ(IniFile(mixed).readString("Settings", "FIO", ""), kCompanyUtf8);
}

} // namespace
} // namespace dv
