// The check and the submission file over a few thousand certificates, on the calling thread alone
// and on several: the same findings in the same order, the same bytes, and the same error where a
// value would break a line of the file; the file written while the check runs is the file written
// after it, and a check that finds something leaves none.
#include "CheckFixture.h"
#include "TempDir.h"

#include "check/ReferenceLookup.h"
#include "data/DbfFile.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "export/ByteSink.h"
#include "data/OrderedBatches.h"
#include "export/SubmissionExport.h"
#include "export/SubmissionSpool.h"
#include "export/ExportError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ctime>
#include <thread>
#include <string>
#include <tuple>
#include <vector>

using namespace dv;
using namespace dv::test;

namespace {

constexpr int kCertificates = 4500;   // several batches of the check and many of the file

/// Certificates with assorted faults, registered in the reverse of their IDs' order (NSPRAV
/// counts down), every seventh unmarked; their lines are added round by round, so each one's
/// lines lie apart in the line tables.
void fill(CheckFixture &fx)
{
    Database &db = fx.db();
    WriteBatch base(db.TableBase), income(db.TableDohod), deductions(db.TableVychet);
    std::vector<long long> ids;
    for (int i = 0; i < kCertificates; ++i) {
        Fields f = CheckFixture::certificate({{"NSPRAV", std::to_string(kCertificates - i)},
                                              {"LNAME", "ПЕТРОВ" + std::to_string(i)},
                                              {"SOBCH", "3000"}, {"SOBL", "3000"}, {"SISCH", "390"},
                                              {"SUD", "390"}, {"SD1", "3000"}});
        if (i % 7 == 0)
            f["MARK"] = "";
        if (i % 11 == 0)
            f["LNAME"] = "";
        if (i % 13 == 0)
            f["DOCUM"] = "99";
        if (i % 29 == 0)
            f["GOROD"] = "МОСКВА Г";
        if (i % 31 == 0)
            f["DS"] = "";
        if (i % 37 == 0)
            f["INN"] = "027400000001";
        ids.push_back(fx.addCertificate(f));
    }
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kCertificates; ++i) {
            const bool odd = (i + round) % 17 == 0;
            fx.addIncome(ids[size_t(i)], odd ? "9999" : "2000", (i + round) % 19 == 0 ? "" : "1000",
                         round == 1 ? "01" : "", round == 1 ? "10.5" : "");
            if (round < 2)
                fx.addDeduction(ids[size_t(i)], (i + round) % 23 == 0 ? "05" : "01", "400");
        }
    base.end();
    income.end();
    deductions.end();
}

struct Outcome
{
    std::vector<std::tuple<std::string, long long, std::string, int>> findings;
    int marked = 0;
    std::string file;       ///< the bytes of the file, or the error that refused it
};

Outcome runOn(CheckFixture &fx, unsigned threads)
{
    setWalkThreads(threads);
    Outcome o;
    const CheckResult r = fx.run();
    for (const Finding &f : r.findings)
        o.findings.emplace_back(f.rule, f.id, f.line, f.item);
    o.marked = r.marked;
    const IniFile ini(fx.writeSettings(CheckFixture::validSettings()));
    StringSink sink;
    try {
        exportSubmissionBytes(fx.db(), ini, r.marked, sink, exportMoment);
        o.file = sink.bytes();
    } catch (const std::exception &e) {
        o.file = e.what();
    }
    setWalkThreads(0);
    return o;
}

/// Puts a line break into a text field of the certificate numbered nsprav.
void breakField(Database &db, int nsprav, const char *field)
{
    Table &t = db.TableBase;
    ASSERT_TRUE(t.findKey({std::to_string(nsprav)}));
    t.edit();
    t.fieldByName(field).setAsString(std::string("A\r\nB"));
    t.post();
}

TEST(WalkOnThreads, SameFindingsFileAndErrorOnOneThreadAndOnSeveral)
{
    CheckFixture fx;
    fill(fx);
    const Outcome alone = runOn(fx, 1);
    ASSERT_EQ(alone.marked, kCertificates - (kCertificates + 6) / 7);
    ASSERT_GT(alone.findings.size(), 2000u);
    ASSERT_GT(alone.file.size(), 1000000u);
    for (const unsigned threads : {2u, 4u}) {
        const Outcome several = runOn(fx, threads);
        EXPECT_EQ(several.marked, alone.marked) << threads;
        EXPECT_TRUE(several.findings == alone.findings) << threads << " threads";
        EXPECT_TRUE(several.file == alone.file) << threads << " threads";
    }

    // Two values that would break their lines, far apart: the first in the register's order is
    // the one named, however the threads run.
    breakField(fx.db(), 700, "NAIM");
    breakField(fx.db(), 4000, "SERIA");
    for (const unsigned threads : {1u, 4u}) {
        const Outcome broken = runOn(fx, threads);
        EXPECT_NE(broken.file.find("Жилье:"), std::string::npos) << threads << ": " << broken.file;
    }
}

/// The bytes of the one file in a folder; "" when it holds none, "several" when more.
std::string onlyFile(const std::string &folder)
{
    const std::vector<std::string> names = listDir(folder);
    if (names.size() != 1)
        return names.empty() ? "" : "several";
    return readBytes(folder + "/" + names[0]);
}

/// Certificates that pass the check, amounts with cents of every kind, every fifth unmarked.
void fillPassing(CheckFixture &fx)
{
    Database &db = fx.db();
    WriteBatch base(db.TableBase), income(db.TableDohod), deductions(db.TableVychet);
    for (int i = 0; i < kCertificates; ++i) {
        const std::string sd = std::to_string(i % 100 == 0 ? 0 : 1000 + i) + "." + std::to_string(i % 10) + std::to_string(i % 7);
        const long long id = fx.addCertificate(CheckFixture::certificate(
            {{"NSPRAV", std::to_string(i + 1)}, {"SOBCH", sd}, {"SOBL", sd}, {"SISCH", "130"},
             {"SUD", "130"}, {"SD1", sd}, {"MARK", i % 5 == 0 ? "" : "Ц"}}));
        fx.addIncome(id, "2000", sd, "", "");
        fx.addDeduction(id, i % 3 == 0 ? "" : "01", i % 3 == 0 ? "" : "400");
    }
    base.end();
    income.end();
    deductions.end();
}

/// Rewrites every amount of the certificates and their lines on disk in a form the program does
/// not write, but of the same value: zeros in front, three decimals or one, and (every fourth
/// record) as it was. The folder is closed meanwhile.
void rewriteAmountsInOtherForms(CheckFixture &fx)
{
    struct Rewrite
    {
        Table *table;
        std::vector<const char *> fields;
    };
    std::vector<const char *> base = {"SN", "SV"};
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int m = 1; m <= 12; ++m)
            n.push_back("SD" + std::to_string(m));
        for (const char *g : {"S", "K", "M"})
            for (const char *part : {"OBCH", "OBL", "ISCH", "UD"})
                n.push_back(std::string(g) + part);
        return n;
    }();
    for (const std::string &n : names)
        base.push_back(n.c_str());
    Database &db = fx.db();
    const Rewrite rewrites[] = {{&db.TableBase, base}, {&db.TableDohod, {"SD", "SS"}}, {&db.TableVychet, {"SUM"}}};
    struct Place
    {
        std::string path;
        std::vector<std::pair<int, int>> fields;   // offset in the record, length
    };
    std::vector<Place> places;
    for (const Rewrite &r : rewrites) {
        Place p{r.table->filePath(), {}};
        for (const char *f : r.fields) {
            const int i = r.table->schema().fieldIndex(f);
            p.fields.emplace_back(r.table->fieldOffset(i), r.table->fieldDef(i).length);
        }
        places.push_back(p);
    }
    fx.close();
    for (const Place &p : places) {
        std::string bytes = readBytes(p.path);
        const int headerLen = (unsigned char)bytes[8] | ((unsigned char)bytes[9] << 8);
        const int recLen = (unsigned char)bytes[10] | ((unsigned char)bytes[11] << 8);
        const size_t records = (bytes.size() - size_t(headerLen)) / size_t(recLen);
        for (size_t rec = 0; rec < records; ++rec)
            for (const auto &[offset, length] : p.fields) {
                char *field = bytes.data() + headerLen + rec * size_t(recLen) + size_t(offset);
                const std::string text(field, size_t(length));
                if (text.find_first_not_of(' ') == std::string::npos || rec % 4 == 3)
                    continue;
                double value = 0;   // the text as the C locale reads it, whatever the test's locale
                const size_t b = text.find_first_not_of(' ');
                std::from_chars(text.data() + b, text.data() + text.size(), value);
                const long long cents = std::llround(value * 100);
                char buf[64];
                if (rec % 4 == 0)
                    std::snprintf(buf, sizeof buf, "%0*lld.%02lld", length - 3, cents / 100, cents % 100);
                else if (rec % 4 == 1 || cents % 10 != 0)
                    std::snprintf(buf, sizeof buf, "%*lld.%02lld0", length - 4, cents / 100, cents % 100);
                else
                    std::snprintf(buf, sizeof buf, "%*lld.%lld", length - 2, cents / 100, cents % 100 / 10);
                ASSERT_EQ(std::strlen(buf), size_t(length)) << buf;
                std::memcpy(field, buf, size_t(length));
            }
        std::ofstream(p.path, std::ios::binary | std::ios::trunc) << bytes;
    }
    fx.open();
}

// The rules and the file read an amount in the program's own form from its digits and any other
// form the long way: the same values give the same findings and the same bytes either way, on
// one thread and on several, the file written alongside the check included.
TEST(WalkOnThreads, AmountsInOtherFormsGiveTheSameFindingsAndFile)
{
    CheckFixture fx;
    fill(fx);
    const Outcome canonical = runOn(fx, 1);
    ASSERT_GT(canonical.findings.size(), 2000u);
    ASSERT_GT(canonical.file.size(), 1000000u);
    rewriteAmountsInOtherForms(fx);
    for (const unsigned threads : {1u, 4u}) {
        const Outcome other = runOn(fx, threads);
        EXPECT_TRUE(other.findings == canonical.findings) << threads << " threads";
        EXPECT_TRUE(other.file == canonical.file) << threads << " threads";
    }

    // Where the check passes, the file written while it runs.
    CheckFixture passing;
    fillPassing(passing);
    const Outcome before = runOn(passing, 1);
    ASSERT_TRUE(before.findings.empty());
    rewriteAmountsInOtherForms(passing);
    IniFile ini(passing.writeSettings(CheckFixture::validSettings()));
    for (const unsigned threads : {1u, 4u}) {
        setWalkThreads(threads);
        TempDir folder;
        SubmissionSpool spool(passing.db(), ini, folder.path(), exportMoment);
        const CheckResult r = CheckData(passing.db(), ini, true, passing.host, &spool);
        ASSERT_TRUE(r.passed);
        ASSERT_NE(spool.commit(r.marked), "");
        const std::string got = onlyFile(folder.path());
        const size_t firstLine = before.file.find("\r\n");
        EXPECT_EQ(got.substr(firstLine), before.file.substr(firstLine)) << threads << " threads";
    }
    setWalkThreads(0);
}


TEST(WalkOnThreads, TheFileWrittenWhileTheCheckRunsIsTheFileWrittenAfterIt)
{
    CheckFixture fx;
    fillPassing(fx);
    Settings settings = CheckFixture::validSettings();
    settings["Settings"]["NFile"] = "1";
    settings["Settings"]["NFileA"] = "1";
    IniFile ini(fx.writeSettings(settings));
    auto nfile = [&] { return ini.readInteger("Settings", "NFile", 0); };
    for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        setWalkThreads(threads);
        TempDir after, alongside;
        const CheckResult first = CheckData(fx.db(), ini, true, fx.host);
        ASSERT_TRUE(first.passed);
        exportSubmissionFile(fx.db(), ini, after.path(), first.marked, fx.host, exportMoment);
        const int number = nfile();
        SubmissionSpool spool(fx.db(), ini, alongside.path(), exportMoment);
        const CheckResult second = CheckData(fx.db(), ini, true, fx.host, &spool);
        ASSERT_TRUE(second.passed);
        const std::string path = spool.commit(second.marked);
        EXPECT_EQ(path.substr(path.rfind('/') + 1), listDir(alongside.path()).at(0));
        EXPECT_EQ(nfile(), number + 1);
        // The same bytes but for the file's number in its first line.
        std::string expected = onlyFile(after.path()), got = onlyFile(alongside.path());
        ASSERT_GT(expected.size(), 1000000u);
        const size_t firstLine = expected.find("\r\n");
        EXPECT_EQ(got.substr(firstLine), expected.substr(firstLine));
        EXPECT_EQ(got.size(), expected.size());
    }

    // A finding anywhere: no file and no temporary file, NFile as it was; nor where the folder
    // cannot take the file, where the file is then written afresh and says why.
    const int number = nfile();
    Table &base = fx.db().TableBase;
    ASSERT_TRUE(base.findKey({"4000"}));
    base.edit();
    base.fieldByName("LNAME").clear();
    base.post();
    for (const unsigned threads : {1u, 4u}) {
        setWalkThreads(threads);
        TempDir folder;
        SubmissionSpool spool(fx.db(), ini, folder.path(), exportMoment);
        const CheckResult r = CheckData(fx.db(), ini, true, fx.host, &spool);
        EXPECT_FALSE(r.passed);
        spool.drop();
        EXPECT_TRUE(listDir(folder.path()).empty()) << threads;
        EXPECT_EQ(nfile(), number);
    }
    ASSERT_TRUE(base.findKey({"4000"}));
    base.edit();
    base.fieldByName("LNAME").setAsString(dv::test::cp("ПЕТРОВ"));
    base.post();
    TempDir root;
    const std::string missing = root.file("missing");
    SubmissionSpool spool(fx.db(), ini, missing, exportMoment);
    const CheckResult r = CheckData(fx.db(), ini, true, fx.host, &spool);
    ASSERT_TRUE(r.passed);
    EXPECT_EQ(spool.commit(r.marked), "");
    EXPECT_EQ(nfile(), number);
    EXPECT_THROW(exportSubmissionFile(fx.db(), ini, missing, r.marked, fx.host, exportMoment), ExportError);
    setWalkThreads(0);
}

} // namespace

// The rules' threads share the reference books: their look-ups read the book's key order and
// records without a lock and move nothing, so every thread gets the answers a search on the
// calling thread gives, and the book's current row stays where it was.
TEST(WalkOnThreads, ReferenceBooksAnswerEveryThreadAndStayOnTheirRow)
{
    TempDir dir;
    DbfFile::create(dir.file(sdohodSchema().fileName), sdohodSchema());
    Table book(sdohodSchema());
    book.setDirectory(dir.path());
    book.open();
    {
        WriteBatch batch(book);
        for (int code = 1000; code < 5000; code += 3) {
            book.append();
            book.fieldByName("KOD").setAsString(std::to_string(code));
            book.post();
        }
        batch.end();
    }
    book.setIndexName("KOD");
    book.first();
    for (int i = 0; i < 100; ++i)
        book.next();
    const int64_t row = book.recNo();

    std::vector<std::string> codes;
    for (int code = 990; code < 5010; ++code)
        codes.push_back(std::to_string(code));
    codes.push_back("");
    codes.push_back("10000");   // longer than the field
    std::vector<char> expected;
    for (const std::string &c : codes)
        expected.push_back(c.size() == 4 && std::stoi(c) >= 1000 && std::stoi(c) < 5000 && (std::stoi(c) - 1000) % 3 == 0);

    const ReferenceBook shared(book);
    std::atomic<int> wrong{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                ReferenceLookup own(shared);
                for (int round = 0; round < 3; ++round)
                    for (size_t i = 0; i < codes.size(); ++i) {
                        const size_t k = (i * 7 + size_t(t) * 101) % codes.size();   // each its own order
                        if ((round == 0 ? shared.find(codes[k]) : own.find(codes[k])) != bool(expected[k]))
                            ++wrong;
                    }
            });
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(book.recNo(), row);
    for (size_t i = 0; i < codes.size(); i += 97)
        EXPECT_EQ(book.findKey({codes[i]}), bool(expected[i])) << codes[i];
}

// A thread's kept answers tell apart codes of every length that share their bytes ("1", "11",
// "111", ..., codes that differ in one place only), the short ones kept as numbers and the rest
// by text, also once more codes were asked than the short ones' table holds.
TEST(WalkOnThreads, KeptAnswersTellApartCodesThatShareTheirBytes)
{
    TempDir dir;
    DbfFile::create(dir.file(sadrSchema().fileName), sadrSchema());
    Table book(sadrSchema());
    book.setDirectory(dir.path());
    book.open();
    std::vector<std::string> codes;
    for (size_t n = 1; n <= 12; ++n) {
        codes.push_back(std::string(n, '1'));
        for (const char other : {'2', '3', '4'})
            for (size_t at = 0; at < n; ++at) {
                std::string c(n, '1');
                c[at] = other;
                codes.push_back(c);
            }
    }
    codes.push_back("\xD0-\xCD");   // Р-Н
    std::vector<char> held;
    {
        WriteBatch batch(book);
        for (size_t i = 0; i < codes.size(); ++i) {
            held.push_back(i % 3 != 1);
            if (!held.back())
                continue;
            book.append();
            book.fieldByName("KOD").setAsString(codes[i]);
            book.post();
        }
        batch.end();
    }
    book.setIndexName("KOD");
    const ReferenceBook shared(book);
    ReferenceLookup own(shared);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(own.find(codes[i]), bool(held[i])) << codes[i] << " round " << round;
}
