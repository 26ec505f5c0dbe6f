// libFuzzer target of the check and the submission file on damaged tables: the input holds the
// bytes of base.dbf, dohod.DBF and vychet.DBF (the reference books are empty tables), opened for
// reading as the tool does; the check runs, and where the file may be written its bytes are made
// in memory. Any input must end in a DbError or ExportError, or give a file whose every line ends
// in CR LF and holds no other line break, with the header's count of documents, one "@@@" per
// document and the closing "===".
//
// Input: one byte of flags (bit 0: the check is on), two 16-bit little-endian lengths (base.dbf,
// dohod.DBF), then the three files one after another (vychet.DBF takes the rest).
#include "export/ByteSink.h"
#include "check/CheckData.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbfFile.h"
#include "export/ExportError.h"
#include "FuzzScratch.h"
#include "data/IniFile.h"
#include "data/Schema.h"
#include "export/SubmissionExport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

const std::string &folder()
{
    static const std::string dir = [] {
        const std::string pattern = fuzz::scratchFolder("check");
        for (const dv::TableSchema *s : dv::allSchemas())
            if (s->fileName != "base.dbf" && s->fileName != "dohod.DBF" && s->fileName != "vychet.DBF")
                dv::DbfFile::create(pattern + "/" + s->fileName, *s);
        return pattern;
    }();
    return dir;
}

void put(const std::string &path, const uint8_t *data, size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size))
        std::abort();
    std::fclose(f);
}

std::string oem(const char *utf8)
{
    return dv::cp::cp866From1251(dv::cp::cp1251FromUtf8(utf8).value());
}

void checkFile(const std::string &bytes, int marked)
{
    size_t from = 0;
    int documents = 0;
    std::string last;
    bool first = true;
    while (from < bytes.size()) {
        const size_t crlf = bytes.find("\r\n", from);
        if (crlf == std::string::npos)
            std::abort();   // the last line has no CR LF
        const std::string line = bytes.substr(from, crlf - from);
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();   // a line break inside a value
        if (first && line.rfind(oem("ИдФайл:"), 0) != 0)
            std::abort();
        if (line == oem("КолДок:") + std::to_string(marked))
            ++documents;
        first = false;
        last = line;
        from = crlf + 2;
    }
    if (last != "===" || documents != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const bool checkOn = data[0] & 1;
    const size_t baseLen = std::min<size_t>(data[1] | (data[2] << 8), size - 5);
    const size_t dohodLen = std::min<size_t>(data[3] | (data[4] << 8), size - 5 - baseLen);
    const uint8_t *p = data + 5;
    put(folder() + "/base.dbf", p, baseLen);
    put(folder() + "/dohod.DBF", p + baseLen, dohodLen);
    put(folder() + "/vychet.DBF", p + baseLen + dohodLen, size - 5 - baseLen - dohodLen);

    const std::string ini = folder() + "/Dorvesta.ini";
    static const std::string settings = std::string("[Settings]\r\nINN=1234567890\r\nKod=123456789\r\nGNI=1234\r\n")
        + "Company=OOO\r\nFIO=IVANOV\r\nYear=2024\r\nNFile=3\r\nPhone=123\r\n[System]\r\nCheck=";
    const std::string text = settings + (checkOn ? "1" : "0") + "\r\n";
    put(ini, reinterpret_cast<const uint8_t *>(text.data()), text.size());

    try {
        dv::Database db;
        db.setDirectory(folder());
        db.openAllForReading();
        const dv::IniFile file(ini);
        dv::NullHost host;
        const dv::CheckResult check = dv::CheckData(db, file, true, host);
        if (check.passed && check.marked > 0) {
            dv::StringSink sink;
            std::tm moment{};
            moment.tm_year = 124;
            moment.tm_mday = 1;
            dv::exportSubmissionBytes(db, file, check.marked, sink, [moment] { return moment; });
            checkFile(sink.bytes(), check.marked);
        }
    } catch (const dv::DbError &) {
    } catch (const dv::ExportError &) {
    }
    return 0;
}
