// The tool's import writes the rows to the files alone; the program's keeps them in its open
// tables as well. Both leave the same bytes, in tables of either code page.
#include "ImportFixture.h"

#include "import/CertificateImport.h"
#include "data/DbfFile.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"

using namespace dv;
using namespace dv::test;

namespace {

/// Imports the files into the folder's tables the one way or the other; the report's text.
std::string importInto(const std::string &dir, const std::string &ini, const std::vector<std::string> &files,
                       imp::CertificateImport::AddedRows rows)
{
    Table base(baseSchema()), dohod(dohodSchema()), vychet(vychetSchema());
    for (Table *t : {&base, &dohod, &vychet}) {
        t->setDirectory(dir);
        t->open();
    }
    imp::CertificateImport import(base, dohod, vychet);
    IniFile settings(ini);
    EXPECT_TRUE(import.check(files, settings).passed()) << import.report().text();
    std::unique_ptr<FolderTransaction> transaction;
    import.add(settings, transaction, rows);
    for (Table *t : {&base, &dohod, &vychet})
        t->save();
    transaction->commit();
    return import.report().text();
}

} // namespace

TEST(ImportFilesAlone, WriteTheBytesTheOpenTablesWouldWrite)
{
    ImportFolder source;
    ASSERT_EQ(runTool({"init", source.file("demo"), "--demo", "40"}).code, 0);
    std::vector<std::string> csv;
    for (const char *t : {"base", "dohod", "vychet"}) {
        csv.push_back(source.file(std::string(t) + ".csv"));
        const ToolRun r = runTool({"dump", t, "--dir", source.file("demo")});
        ASSERT_EQ(r.code, 0) << r.err;
        writeBytes(csv.back(), r.out);
    }
    const struct
    {
        const char *name;
        uint8_t ldid;                     ///< of the three tables
        std::vector<std::string> files;   ///< without a file of lines: blank lines
    } cases[] = {
        {"1251", kLdid1251, csv},
        {"866", kLdid866, csv},
        {"blank lines", kLdid1251, {csv[0]}},
        {"blank lines in 866", kLdid866, {csv[0]}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string tables[2], reports[2];
        for (int way = 0; way < 2; ++way) {
            ImportFolder target(std::string("t") + char('0' + way));
            for (const TableSchema *s : {&baseSchema(), &dohodSchema(), &vychetSchema()}) {
                std::remove((target.dir() + "/" + s->fileName).c_str());
                DbfFile::create(target.dir() + "/" + s->fileName, *s, c.ldid);
            }
            target.add(baseSchema(), {{"ID", "3"}, {"NSPRAV", "5"}, {"LNAME", "СТАРОВ"}});
            target.add(dohodSchema(), {{"ID", "3"}, {"KD", "2000"}, {"SD", "10"}});
            reports[way] = importInto(target.dir(), target.ini(), c.files,
                                      way == 0 ? imp::CertificateImport::AddedRows::KeptInTables
                                               : imp::CertificateImport::AddedRows::OnlyInFiles);
            tables[way] = target.state();
        }
        EXPECT_EQ(tables[1], tables[0]);
        EXPECT_EQ(reports[1], reports[0]);
        EXPECT_NE(reports[1].find("справок 40"), std::string::npos) << reports[1];
    }
}
