// Tables of other writers that state no code page (header byte 29 = 0): read in 1251 or 866 as
// their letters show, as a .cpg file beside them says, and said where neither tells.
#include "helper_tables.h"

#include "data/DbError.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

struct Case
{
    const char *name;
    uint8_t writtenIn;     ///< the driver the rows are written with (the code page of the bytes)
    uint8_t stated;        ///< header byte 29 afterwards
    const char *text;      ///< UTF-8
    const char *cpgName;   ///< nullptr: no .cpg file
    const char *cpgText;
    const char *read;      ///< what the engine reads
    bool notice;
};

const Case kCases[] = {
    // LibreOffice, GDAL without a .cpg, python's dbf: 1251 with no driver
    {"1251 capitals", kLdid1251, kLdidNone, "ИВАНОВ", nullptr, nullptr, "ИВАНОВ", false},
    {"1251 small letters and signs", kLdid1251, kLdidNone, "«Дом» №5", nullptr, nullptr, "«Дом» №5", false},
    {"1251 names", kLdid1251, kLdidNone, "Семён Ёж", nullptr, nullptr, "Семён Ёж", false},
    // DOS programs: 866 with no driver
    {"866 capitals", kLdid866, kLdidNone, "ЁЛКА №1", nullptr, nullptr, "ЁЛКА №1", false},
    {"866 small letters", kLdid866, kLdidNone, "Улица (ж)", nullptr, nullptr, "Улица (ж)", false},
    {"no letters", kLdid1251, kLdidNone, "AB-12", nullptr, nullptr, "AB-12", false},
    // a .cpg beside the table decides, whatever the letters or the driver say
    {"cpg 1251", kLdid1251, kLdidNone, "иван", "sample.cpg", "1251\r\n", "иван", false},
    {"cpg in capitals, cp866", kLdid866, kLdidNone, "иван", "SAMPLE.CPG", "CP866", "иван", false},
    {"cpg over a driver", kLdid1251, kLdid866, "ПЕТР", "sample.cpg", "ANSI 1251", "ПЕТР", false},
    {"cpg windows-1251", kLdid1251, kLdidNone, "ель", "sample.cpg", "windows-1251\n", "ель", false},
    // small letters а–п of 1251 are letters р–я in 866: nothing tells, 866 is taken and said
    {"undecidable", kLdid1251, kLdidNone, "иван", nullptr, nullptr, "штрэ", true},
};

} // namespace

TEST(DbfCodePage, TablesWithoutADriverReadAsTheirLettersOrTheirCpgSay)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("sample.dbf");
        DbfFile::create(path, sampleSchema(), c.writtenIn);
        {
            Table t(sampleSchema());
            t.setDirectory(dir.path());
            t.open();
            t.append();
            t.fieldByName("ID").setAsInteger(1);
            t.fieldByName("NAME").setAsString(ru(c.text));
            t.post();
        }
        std::string bytes = readBytes(path);
        bytes[29] = char(c.stated);
        writeBytes(path, bytes);
        if (c.cpgName)
            writeBytes(dir.file(c.cpgName), c.cpgText);

        Table t(sampleSchema());
        t.setDirectory(dir.path());
        t.open();
        EXPECT_EQ(u8(t.fieldByName("NAME").asString()), c.read);
        const std::string notice = t.codePageNotice();
        EXPECT_EQ(!notice.empty(), c.notice) << notice;
        if (c.notice)
            EXPECT_NE(notice.find("sample.cpg со строкой 1251"), std::string::npos) << notice;

        // a row written now is in the code page taken: it reads back the same at the next open
        t.append();
        t.fieldByName("ID").setAsInteger(2);
        t.fieldByName("NAME").setAsString(ru("ЖУК №2"));
        t.post();
        t.close();
        EXPECT_EQ(uint8_t(readBytes(path)[29]), c.stated);   // the header is left as its writer made it
        t.open();
        t.last();
        EXPECT_EQ(u8(t.fieldByName("NAME").asString()), "ЖУК №2");
        t.first();
        EXPECT_EQ(u8(t.fieldByName("NAME").asString()), c.read);
    }
}

TEST(DbfCodePage, CpgOfAnotherCodePageIsRefused)
{
    TempDir dir;
    DbfFile::create(dir.file("sample.dbf"), sampleSchema(), kLdidNone);
    writeBytes(dir.file("sample.cpg"), "UTF-8\n");
    Table t(sampleSchema());
    t.setDirectory(dir.path());
    try {
        t.open();
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find("«UTF-8», а читаются только 1251 и 866"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(t.isOpen());
}

// The tool says which code page it took where the letters do not tell, and goes on.
TEST(DbfCodePage, ToolSaysWhereTheCodePageWasTakenWithoutBeingKnown)
{
    TempDir dir;
    const std::string folder = dir.file("data");
    ASSERT_EQ(runTool({"init", folder}).code, 0);
    {
        Table t(baseSchema());
        t.setDirectory(folder);
        t.open();
        t.append();
        t.fieldByName("ID").setAsInteger(2);
        t.fieldByName("LNAME").setAsString(ru("иван"));
        t.post();
    }
    std::string bytes = readBytes(folder + "/base.dbf");
    bytes[29] = 0;
    writeBytes(folder + "/base.dbf", bytes);
    const ToolRun r = runTool({"dump", "base", "--dir", folder});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.rfind("dorvesta-tool dump: Кодовая страница таблицы " + folder + "/base.dbf в заголовке не указана", 0), 0u)
        << r.err;
    EXPECT_NE(r.out.find(",штрэ,"), std::string::npos) << r.out;
}
