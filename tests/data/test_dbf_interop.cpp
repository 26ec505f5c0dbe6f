// Our files in other dBASE readers, and other writers' files in the engine: python3-dbfread and
// python3-dbf (run through /usr/bin/python3) on the same bytes.
#include "helper_tables.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> r;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        r.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return r;
}

TEST(Interop, EngineTableReadsBackIdenticallyInDbfreadAndDbf)
{
    if (!pythonHas("dbfread") || !pythonHas("dbf"))
        GTEST_SKIP() << "python3-dbfread or python3-dbf missing";
    TempDir dir;
    auto t = makeTable(dir, baseSchema());
    t->open();
    auto row = [&](std::initializer_list<std::pair<const char *, const char *>> values) {
        t->append();
        for (const auto &[name, value] : values)
            t->fieldByName(name).setAsString(ru(value));
        t->post();
    };
    row({{"ID", "2"}, {"MARK", "Ц"}, {"NSPRAV", "1"}, {"DS", "31.01.2000"}, {"LNAME", "ЁЛКИНА-ПЕТРОВА"},
         {"FNAME", "ЮЛИЯ"}, {"P1", "T"}, {"P2", "F"}, {"SD1", "1234.56"}, {"SD2", "0"}, {"STATUS", "1"},
         {"NAIM", "№ 5 «Дом» ёж"}, {"SV", "-0.5"}});
    row({{"ID", "3"}, {"LNAME", "УДАЛЁННЫЙ"}});
    t->deleteRecord();
    row({{"ID", "4"}});
    t->close();

    const std::string script = R"(
import json, dbfread, dbf
path = ')" + dir.file("base.dbf") + R"('
keys = ['ID', 'MARK', 'NSPRAV', 'DS', 'LNAME', 'FNAME', 'P1', 'P2', 'SD1', 'SD2', 'SD3', 'STATUS', 'DR', 'NAIM', 'SV']
for r in dbfread.DBF(path, encoding='cp1251'):
    print(json.dumps({k: r[k] for k in keys}, ensure_ascii=False, default=str, sort_keys=True))
t = dbf.Table(path)
t.open(dbf.READ_ONLY)
print(t.codepage.name if hasattr(t.codepage, 'name') else t.codepage, len(t), t[0].lname.strip(), t[0].sd1, dbf.is_deleted(t[1]))
t.close()
)";
    std::string out;
    ASSERT_EQ(runPython(script, out), 0) << out;
    const auto got = lines(out);
    ASSERT_EQ(got.size(), 3u) << out;
    EXPECT_EQ(got[0], R"({"DR": null, "DS": "2000-01-31", "FNAME": "ЮЛИЯ", "ID": 2, "LNAME": "ЁЛКИНА-ПЕТРОВА", )"
                      R"("MARK": "Ц", "NAIM": "№ 5 «Дом» ёж", "NSPRAV": 1, "P1": true, "P2": false, "SD1": 1234.56, )"
                      R"("SD2": 0.0, "SD3": null, "STATUS": 1, "SV": -0.5})");
    EXPECT_EQ(got[1], R"({"DR": null, "DS": null, "FNAME": "", "ID": 4, "LNAME": "", "MARK": "", "NAIM": "", )"
                      R"("NSPRAV": null, "P1": null, "P2": null, "SD1": null, "SD2": null, "SD3": null, )"
                      R"("STATUS": null, "SV": null})");
    EXPECT_NE(got[2].find("cp1251"), std::string::npos) << got[2];
    EXPECT_NE(got[2].find(" 3 ЁЛКИНА-ПЕТРОВА 1234.56 True"), std::string::npos) << got[2];
}

TEST(Interop, TableWrittenByPythonDbfWithOtherWidthsOpensWithTheSameValues)
{
    if (!pythonHas("dbf") || !pythonHas("dbfread"))
        GTEST_SKIP() << "python3-dbf or python3-dbfread missing";
    TempDir dir;
    const std::string path = dir.file("dohod.DBF");
    std::string out;
    ASSERT_EQ(runPython(R"(
import dbf
t = dbf.Table(')" + path + R"(', 'ID N(8,0); KD C(4); SD N(12,3); KS C(2); SS N(19,4); NOTE C(6)', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append((17, '1010', 1234.567, '01', None, 'keep'))
t.append((18, 'Ж', -5, '', 0.5, ''))
t.append({'id': 19})
t.close()
)",
                        out),
              0)
        << out;

    Table t(dohodSchema());
    t.setDirectory(dir.path());
    t.open();
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.fieldDef(t.fieldByName("SD").index()).decimals, 3);
    struct Row { int id; const char *kd; const char *sd; const char *ks; const char *ss; };
    const Row rows[] = {{17, "1010", "1234.567", "01", ""}, {18, "Ж", "-5", "", "0.5"}, {19, "", "", "", ""}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(t.fieldByName("ID").asInteger(), r.id);
        EXPECT_EQ(u8(t.fieldByName("KD").asString()), r.kd);
        EXPECT_EQ(t.fieldByName("SD").displayText(), r.sd);
        EXPECT_EQ(t.fieldByName("KS").asString(), r.ks);
        EXPECT_EQ(t.fieldByName("SS").displayText(), r.ss);
        t.next();
    }
    t.first();
    t.edit();
    t.fieldByName("SS").setAsFloat(12.34565); // four decimals here; 12.34564999... in binary
    t.post();
    t.append();
    t.fieldByName("ID").setAsInteger(20);
    t.fieldByName("KD").setAsString(ru("ЁЁ"));
    t.post();
    EXPECT_THROW({ t.edit(); t.fieldByName("ID").setAsFloat(123456789); }, DbError); // N(8,0) here
    t.cancel();
    t.close();

    ASSERT_EQ(runPython(R"(
import dbf, dbfread
for r in dbfread.DBF(')" + path + R"(', encoding='cp1251'):
    print(r['ID'], repr(r['KD']), r['SS'], repr(r['NOTE']))
t = dbf.Table(')" + path + R"(')
t.open(dbf.READ_ONLY)
print(len(t))
)",
                        out),
              0)
        << out;
    EXPECT_EQ(out, "17 '1010' 12.3456 'keep'\n18 'Ж' 0.5 ''\n19 '' None ''\n20 'ЁЁ' None ''\n4\n");
}

} // namespace
