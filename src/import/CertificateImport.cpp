#include "import/CertificateImport.h"

#include "platform/PathText.h"

#include "import/CellValue.h"
#include "certificate/CertificateDefaults.h"
#include "certificate/CertificateIds.h"
#include "data/Codepage.h"
#include "import/CsvReader.h"
#include "data/Date.h"
#include "data/DbError.h"
#include "data/FieldCodec.h"
#include "data/FolderTransaction.h"
#include "import/RecordRuns.h"
#include "import/FileBytes.h"
#include "data/IniFile.h"
#include "data/Schema.h"
#include "data/SystemError.h"
#include "data/Table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_map>

namespace dv::imp {

namespace {

enum Kind { kBase, kDohod, kVychet, kKinds };

constexpr int kBlankLines = 8;           ///< lines of each kind a new certificate is given
constexpr long long kNoId = std::numeric_limits<long long>::min();

const TableSchema &schemaOf(int kind)
{
    return kind == kBase ? baseSchema() : kind == kDohod ? dohodSchema() : vychetSchema();
}

/// What a file of each kind holds, for messages.
const char *kindTitle(int kind)
{
    return kind == kBase ? "справки" : kind == kDohod ? "строки доходов" : "строки вычетов";
}

std::string upperAscii(std::string s)
{
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmedName(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

/// The kind whose fields (ID aside) the header names most, or -1 when none or a tie.
int kindOfHeader(const std::vector<std::string_view> &header)
{
    int best = -1, bestScore = 0;
    bool tie = false;
    for (int k = 0; k < kKinds; ++k) {
        int score = 0;
        for (std::string_view h : header) {
            const std::string name = upperAscii(trimmedName(h));
            if (name != "ID" && schemaOf(k).fieldIndex(name) >= 0)
                ++score;
        }
        if (score > bestScore) {
            best = k;
            bestScore = score;
            tie = false;
        } else if (score == bestScore && score > 0) {
            tie = true;
        }
    }
    return tie ? -1 : best;
}

bool hasHighByte(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

/// One CSV file: what it holds, its bytes and, once read, its rows as records of its table.
struct Source
{
    bool given = false;
    std::string name;                 ///< file name without its folder, for messages
    FileBytes bytes;
    RecordRuns records;               ///< count records of the table
    size_t count = 0;
    CsvEncoding encoding = CsvEncoding::Utf8;
    std::vector<long long> owners;    ///< lines: the CSV's ID of their certificate, then its row
};

} // namespace

struct CertificateImport::Impl
{
    Table *tables[kKinds];
    Source sources[kKinds];
    ImportReport report;
    bool checked = false;
    int64_t firstRecord = -1;
    struct Certificate
    {
        uint32_t row;   ///< among the rows read
        int line;       ///< of the CSV
    };
    std::unordered_map<long long, Certificate> rowOfId;   ///< by the CSV's certificate ID
    CertificateDefaults defaults;   ///< of a new certificate, for the columns a file lacks

    void error(const std::string &file, int line, const std::string &column, const std::string &message)
    {
        report.addError({file, line, column, message});
    }
    /// What reading one file found, apart from the others (each file is read on a thread of
    /// its own): its errors and values put right, and for a file of lines the IDs of
    /// certificates, looked up once the certificates are read.
    struct FileFindings
    {
        ImportReport report;
        std::unordered_map<long long, Certificate> *rowOfId = nullptr;   ///< the certificates' file only
        struct Lookup
        {
            long long id;
            int line;
            size_t slot;   ///< the file's errors before this one
        };
        std::vector<Lookup> lookups;   ///< of rows refused for other reasons
        /// (rows taken, errors so far) after each refused row: where a later error goes
        std::vector<std::pair<size_t, size_t>> errorMarks;
        /// (row taken, its line) where the lines stop following one another
        std::vector<std::pair<size_t, int>> lineMarks;
    };
    void classify(const std::vector<std::string> &paths);
    void readRows(int kind, FileFindings &found);
    /// Gives each line its certificate's row, or says there is none; the errors in the order
    /// of the file, as if the lookup had been made where the ID stands.
    void findOwners(int kind, FileFindings &found);
    void readAll();
    void numberRange();
};

CertificateImport::CertificateImport(Table &base, Table &dohod, Table &vychet) : d(std::make_unique<Impl>())
{
    d->tables[kBase] = &base;
    d->tables[kDohod] = &dohod;
    d->tables[kVychet] = &vychet;
}

CertificateImport::~CertificateImport() = default;

const ImportReport &CertificateImport::report() const { return d->report; }

int64_t CertificateImport::firstAddedRecord() const { return d->firstRecord; }

void CertificateImport::Impl::classify(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        const std::string name = platform::pathText(platform::pathOf(path).filename());
        std::string why;
        FileBytes bytes;
        if (!bytes.read(path, why)) {
            error(name, 0, {}, why);
            continue;
        }
        CsvReader reader(bytes.view());
        if (reader.isUtf16()) {
            error(name, 0, {}, "файл в кодировке UTF-16: сохраните его в UTF-8 или в кодировке Windows-1251");
            continue;
        }
        std::vector<std::string_view> header;
        int line = 0;
        if (!reader.next(header, line, why)) {
            error(name, 0, {}, "файл пуст: нет даже строки заголовка с именами полей");
            continue;
        }
        const int kind = kindOfHeader(header);
        if (kind < 0) {
            error(name, 1, {}, "по заголовку не понять, что в файле: нет имён полей справок (base.dbf), "
                               "строк доходов (dohod.DBF) или строк вычетов (vychet.DBF)");
            continue;
        }
        Source &s = sources[kind];
        if (s.given) {
            error(name, 0, {}, std::string("в этом файле, как и в ") + s.name + ", " + kindTitle(kind)
                                   + ": файл каждого вида указывается один раз");
            continue;
        }
        s.given = true;
        s.name = name;
        s.encoding = reader.encoding();
        s.bytes = std::move(bytes);
    }
    if (!sources[kBase].given && (sources[kDohod].given || sources[kVychet].given) && report.passed()) {
        const Source &lines = sources[kDohod].given ? sources[kDohod] : sources[kVychet];
        error(lines.name, 0, {}, "строки без файла справок (base.csv) добавить некуда: укажите и его");
    } else if (!sources[kBase].given && report.passed()) {
        error("base.csv", 0, {}, "не указан файл справок");
    }
}

namespace {

/// The record every row of a file starts from: a field the file has no column for holds what
/// adding a certificate writes into it (certificateDefaults: the settings' [Default], today as
/// DS), a logical field of a line F; every other such field stays blank.
std::string recordForMissingColumns(const Table &table, const std::vector<int> &givenFields,
                                    const CertificateDefaults *defaults)
{
    std::string record(size_t(table.recordLength()), ' ');
    const TableSchema &schema = table.schema();
    const auto given = [&](int f) { return std::find(givenFields.begin(), givenFields.end(), f) != givenFields.end(); };
    for (int f = 0; f < int(schema.fields.size()); ++f)
        if (!given(f) && table.fieldDef(f).type == FieldType::Logical)
            record[size_t(table.fieldOffset(f))] = 'F';
    if (defaults)
        for (const DefaultValue &v : defaults->values)
            if (const int f = schema.fieldIndex(v.field); f >= 0 && !given(f))
                v.storeInto(table.fieldDef(f), record.data() + table.fieldOffset(f));
    return record;
}

} // namespace

void CertificateImport::Impl::readRows(int kind, FileFindings &found)
{
    const auto error = [&found](const std::string &file, int line, const std::string &column, std::string message) {
        found.report.addError({file, line, column, std::move(message)});
    };
    Source &s = sources[kind];   // each file is read on a thread of its own: its source is its alone
    const Table &table = *tables[kind];
    const TableSchema &schema = table.schema();
    CsvReader reader(s.bytes.view(), s.encoding);
    std::vector<std::string_view> values;
    int line = 0;
    std::string why;
    reader.next(values, line, why);
    if (!why.empty()) {
        error(s.name, line, {}, why);
        return;
    }

    // the header: every column a field of the table, none twice
    const std::vector<std::string> header(values.begin(), values.end());
    std::vector<int> fieldOf(header.size(), -1);
    int idColumn = -1;
    bool headerOk = true;
    for (size_t c = 0; c < header.size(); ++c) {
        const std::string name = upperAscii(trimmedName(header[c]));
        if (name.empty()) {
            error(s.name, 1, {}, "столбец " + std::to_string(c + 1) + " без имени");
            headerOk = false;
            continue;
        }
        const int f = schema.fieldIndex(name);
        if (f < 0 || hasHighByte(name)) {
            error(s.name, 1, cellHead(header[c], reader.encoding() == CsvEncoding::Utf8),
                  "неизвестный столбец: в таблице " + schema.fileName + " нет такого поля");
            headerOk = false;
            continue;
        }
        if (std::find(fieldOf.begin(), fieldOf.end(), f) != fieldOf.end()) {
            error(s.name, 1, name, "столбец указан дважды");
            headerOk = false;
            continue;
        }
        fieldOf[c] = f;
        if (name == "ID")
            idColumn = int(c);
    }
    if (!headerOk)
        return;

    const size_t recLen = size_t(table.recordLength());
    const std::string blank = recordForMissingColumns(table, fieldOf, kind == kBase ? &defaults : nullptr);
    std::vector<const FieldDef *> defs(header.size(), nullptr);
    std::vector<int> offsets(header.size(), 0);
    std::vector<KeySet> keys(header.size(), KeySet::Any);
    std::vector<ColumnCells> cells;
    cells.reserve(header.size());
    for (size_t c = 0; c < header.size(); ++c) {
        defs[c] = &table.fieldDef(fieldOf[c]);
        offsets[c] = table.fieldOffset(fieldOf[c]);
        keys[c] = importKeySet(defs[c]->name);
        cells.emplace_back(*defs[c], keys[c]);
    }
    s.records.reset(recLen);
    const bool utf8 = reader.encoding() == CsvEncoding::Utf8;
    const bool lines = kind != kBase;
    std::string recoded;
    std::vector<ImportCorrection> changes;   ///< of the row being read
    bool idMissingTold = false;
    int lastLine = 0;

    size_t releasedAt = 0;
    while (reader.next(values, line, why)) {
        // what lies before this record is not looked at again
        if (reader.recordStart() - releasedAt >= (size_t(4) << 20)) {
            s.bytes.releaseBefore(reader.recordStart());
            releasedAt = reader.recordStart();
        }
        if (!why.empty()) {
            error(s.name, line, {}, why);
            continue;
        }
        if (values.size() != header.size()) {
            error(s.name, line, {}, "значений " + std::to_string(values.size()) + ", а столбцов в заголовке "
                                        + std::to_string(header.size()));
            continue;
        }
        const size_t before = found.report.errorCount;
        char *record = s.records.append(blank.data());
        long long owner = kNoId;   // lines: the CSV's ID of the certificate, looked up later
        size_t ownerSlot = 0;      // the errors of the file before that lookup
        for (size_t c = 0; c < values.size(); ++c) {
            if (int(c) != idColumn && cells[c].storeAsWritten(values[c], utf8, record + offsets[c]))
                continue;
            std::string_view text = values[c];
            if (utf8 && hasHighByte(text)) {
                std::optional<std::string> cp1251 = cp::cp1251FromUtf8(text);
                if (!cp1251) {
                    error(s.name, line, defs[c]->name,
                          quotedCell(text, true) + ": знака из этого текста нет в кодовой странице Windows-1251");
                    continue;
                }
                recoded = std::move(*cp1251);
                text = recoded;
            }
            if (int(c) == idColumn) {
                long long id = 0;
                if (std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' '; })) {
                    if (lines)
                        error(s.name, line, "ID", "ID пуст: строка не относится ни к одной справке");
                } else if (!wholeNumber(text, id) || id < 0) {
                    error(s.name, line, "ID", quotedCell(text, false) + " не целое число");
                } else if (!lines) {
                    const auto [it, fresh] = found.rowOfId->emplace(id, Certificate{uint32_t(s.count), line});
                    if (!fresh)
                        error(s.name, line, "ID", "ID " + std::to_string(id) + " уже был в строке "
                                                      + std::to_string(it->second.line));
                } else {
                    owner = id;
                    ownerSlot = found.report.errorCount;
                }
                continue;
            }
            CellChange change;
            std::string reason = storeCell(*defs[c], keys[c], text, record + offsets[c], &change);
            if (!reason.empty())
                error(s.name, line, defs[c]->name, std::move(reason));
            else if (change.why)
                changes.push_back({s.name, line, defs[c]->name, cellHead(values[c], utf8),
                                   cp::utf8From1251(change.after), change.why});
        }
        if (lines && idColumn < 0 && !idMissingTold) {
            error(s.name, 1, {}, "нет столбца ID: строки не к чему отнести");
            idMissingTold = true;
        }
        if (found.report.errorCount != before) {
            s.records.dropLast();
            changes.clear();
            if (owner != kNoId)
                found.lookups.push_back({owner, line, ownerSlot});
            found.errorMarks.push_back({s.count, found.report.errorCount});
            continue;
        }
        for (ImportCorrection &ch : changes)
            found.report.corrections.push_back(std::move(ch));
        changes.clear();
        if (lines) {
            if (s.count == 0 || line != lastLine + 1)
                found.lineMarks.push_back({s.count, line});
            lastLine = line;
            s.owners.push_back(owner);
        }
        ++s.count;
    }
    if (kind == kBase && s.count == 0 && found.report.passed())
        error(s.name, 0, {}, "в файле нет ни одной справки");
}

void CertificateImport::Impl::findOwners(int kind, FileFindings &found)
{
    Source &s = sources[kind];
    std::vector<std::pair<size_t, ImportError>> late;   // (slot, error)
    const auto missing = [&](long long id, int line) {
        return ImportError{s.name, line, "ID", "справки с ID " + std::to_string(id) + " нет в " + sources[kBase].name
                                                   + ": строку некуда отнести"};
    };
    for (const FileFindings::Lookup &l : found.lookups)
        if (rowOfId.find(l.id) == rowOfId.end())
            late.push_back({l.slot, missing(l.id, l.line)});
    for (size_t i = 0; i < s.owners.size(); ++i) {
        if (s.owners[i] == kNoId)
            continue;   // no ID column: said once already
        if (const auto it = rowOfId.find(s.owners[i]); it != rowOfId.end()) {
            s.owners[i] = it->second.row;
            continue;
        }
        const auto mark = std::upper_bound(found.errorMarks.begin(), found.errorMarks.end(), i,
                                           [](size_t row, const std::pair<size_t, size_t> &m) { return row < m.first; });
        const auto lineMark = std::upper_bound(found.lineMarks.begin(), found.lineMarks.end(), i,
                                               [](size_t row, const std::pair<size_t, int> &m) { return row < m.first; })
            - 1;
        late.push_back({mark == found.errorMarks.begin() ? 0 : (mark - 1)->second,
                        missing(s.owners[i], lineMark->second + int(i - lineMark->first))});
    }
    if (late.empty())
        return;
    std::stable_sort(late.begin(), late.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.line < b.second.line;
    });
    ImportReport merged;
    size_t j = 0;
    for (size_t i = 0; i < found.report.errors.size(); ++i) {
        for (; j < late.size() && late[j].first <= i; ++j)
            merged.addError(std::move(late[j].second));
        merged.addError(std::move(found.report.errors[i]));
    }
    for (; j < late.size(); ++j)
        merged.addError(std::move(late[j].second));
    merged.errorCount = found.report.errorCount + late.size();
    found.report.errors = std::move(merged.errors);
    found.report.errorCount = merged.errorCount;
}

void CertificateImport::Impl::readAll()
{
    FileFindings found[kKinds];
    found[kBase].rowOfId = &rowOfId;
    std::exception_ptr failures[kKinds];
    const auto read = [&](int k) {
        try {
            readRows(k, found[k]);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    {
        // the files of lines on threads of their own while the certificates are read here
        std::vector<std::jthread> readers;
        for (int k : {kDohod, kVychet})
            if (sources[k].given)
                readers.emplace_back(read, k);
        read(kBase);
    }
    for (const std::exception_ptr &e : failures)
        if (e)
            std::rethrow_exception(e);
    for (int k = 0; k < kKinds; ++k) {
        if (!sources[k].given)
            continue;
        if (k != kBase)
            findOwners(k, found[k]);
        ImportReport &r = found[k].report;
        for (ImportError &e : r.errors)
            report.addError(std::move(e));
        report.errorCount += r.errorCount - r.errors.size();   // those past the list
        for (ImportCorrection &c : r.corrections)
            report.corrections.push_back(std::move(c));
    }
}

void CertificateImport::Impl::numberRange()
{
    const size_t n = sources[kBase].count;
    report.certificates = n;
    report.incomeLines = sources[kDohod].given ? sources[kDohod].count : n * kBlankLines;
    report.deductionLines = sources[kVychet].given ? sources[kVychet].count : n * kBlankLines;
    report.blankIncomeLines = !sources[kDohod].given;
    report.blankDeductionLines = !sources[kVychet].given;
    report.firstNumber = highestValue(*tables[kBase], "NSPRAV") + 1;
    report.lastNumber = report.firstNumber + (n ? (long long)n - 1 : 0);
}

const ImportReport &CertificateImport::check(const std::vector<std::string> &paths, const IniFile &settings)
{
    d->report = ImportReport();
    d->defaults = certificateDefaults(settings, *d->tables[kBase]);
    d->rowOfId.clear();
    for (Source &s : d->sources)
        s = Source();
    d->checked = false;
    d->firstRecord = -1;
    d->classify(paths);
    if (d->report.passed()) {
        d->readAll();
    }
    for (Source &s : d->sources)
        s.bytes.clear();
    if (d->report.passed()) {
        d->numberRange();
        // a setting cut to its field, as adding a certificate cuts it, is said too
        for (const std::string &key : d->defaults.cutKeys)
            for (const DefaultValue &v : d->defaults.values)
                if (v.field == upperAscii(key))
                    d->report.corrections.push_back(
                        {platform::pathText(platform::pathOf(settings.path()).filename()) + " [Default] " + key, 0, {}, cp::utf8From1251(settings.readString("Default", key, "")),
                         cp::utf8From1251(v.type == FieldType::Character ? v.text : std::to_string(v.number)),
                         "значение из настроек не помещается в поле: взята часть, которая помещается"});
    }
    d->checked = d->report.passed();
    return d->report;
}

namespace {

/// A whole-number field of a table's records (ID, NSPRAV), to write the numbers given on adding.
class NumberSlot
{
public:
    NumberSlot(Table &table, const char *field)
        : m_table(table), m_def(table.fieldDef(table.schema().fieldIndex(field))),
          m_offset(table.fieldOffset(table.schema().fieldIndex(field)))
    {
    }
    /// Writes value into the field of record; DbError when it does not fit.
    void put(long long value, char *record) const
    {
        char *out = record + m_offset;
        const size_t len = size_t(m_def.length);
        if (m_def.decimals == 0) {
            // the digits right-aligned, as the engine writes a whole number without decimals
            char digits[24];
            const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
            if (n <= len) {
                std::memset(out, ' ', len - n);
                std::memcpy(out + (len - n), digits, n);
                return;
            }
        } else if (codec::formatNumber(double(value), m_def.length, m_def.decimals, out)) {
            return;
        }
        throw DbError("Число " + std::to_string(value) + " не помещается в поле " + m_def.name + " таблицы "
                      + m_table.tableName());
    }

private:
    Table &m_table;
    const FieldDef &m_def;
    int m_offset;
};

} // namespace

const ImportReport &CertificateImport::add(IniFile &settings, std::unique_ptr<FolderTransaction> &transaction,
                                           AddedRows rows)
{
    if (!d->checked)
        throw DbError("Импорт: строки не проверены или проверка не прошла; ничего не добавлено");
    d->checked = false;
    for (Table *t : d->tables)
        t->checkBrowseMode();
    Table &base = *d->tables[kBase];
    Source &certs = d->sources[kBase];
    const size_t n = certs.count;
    const long long firstNumber = highestValue(base, "NSPRAV") + 1;
    std::vector<std::string> paths;
    for (Table *t : d->tables) {
        t->checkFile();   // a table another program changed is not written into, nor recorded
        paths.push_back(t->filePath());
    }
    transaction = FolderTransaction::appending(base.directory(), "Импорт справок", paths);
    FolderTransaction &tx = *transaction;
    const long long firstId = reserveCertificateIds(
        settings, base, *d->tables[kDohod], *d->tables[kVychet], (long long)n,
        [&](long long before, long long after) { tx.noteLastId(settings.path(), before, after); });

    const NumberSlot idSlot(base, "ID"), numberSlot(base, "NSPRAV");
    for (size_t i = 0; i < n; ++i) {
        char *record = certs.records.at(i);
        idSlot.put(firstId + (long long)i, record);
        numberSlot.put(firstNumber + (long long)i, record);
    }
    for (int k : {kDohod, kVychet}) {
        Source &s = d->sources[k];
        Table &t = *d->tables[k];
        const size_t len = size_t(t.recordLength());
        if (!s.given) {
            s.count = n * kBlankLines;
            const std::string blank(len, ' ');
            s.records.reset(len);
            s.owners.resize(s.count);
            for (size_t i = 0; i < s.count; ++i) {
                s.records.append(blank.data());
                s.owners[i] = (long long)(i / kBlankLines);
            }
        }
        const NumberSlot owner(t, "ID");
        for (size_t i = 0; i < s.count; ++i)
            owner.put(firstId + s.owners[i], s.records.at(i));
        std::vector<long long>().swap(s.owners);
    }

    if (rows == AddedRows::OnlyInFiles) {
        // the records of the three tables checked side by side, then written one table after
        // another: the command's writes come in one order every run
        std::vector<RecordRun> runs[kKinds];
        std::exception_ptr failures[kKinds];
        {
            std::vector<std::jthread> checks;
            for (int k = 0; k < kKinds; ++k) {
                runs[k] = d->sources[k].records.runs();
                checks.emplace_back([&, k] {
                    try {
                        d->tables[k]->checkRecords(runs[k]);
                    } catch (...) {
                        failures[k] = std::current_exception();
                    }
                });
            }
        }
        for (const std::exception_ptr &e : failures)
            if (e)
                std::rethrow_exception(e);
        for (int k = 0; k < kKinds; ++k) {
            d->tables[k]->appendToFileAndClose(runs[k]);
            d->sources[k].records.clear();
        }
    } else {
        for (int k = 0; k < kKinds; ++k) {
            const int64_t first = d->tables[k]->appendRecords(d->sources[k].records.runs());
            if (k == kBase)
                d->firstRecord = first;
            d->sources[k].records.clear();
        }
    }
    d->report.certificates = n;
    d->report.incomeLines = d->sources[kDohod].count;
    d->report.deductionLines = d->sources[kVychet].count;
    d->report.firstNumber = firstNumber;
    d->report.lastNumber = firstNumber + (long long)n - 1;
    d->report.added = true;
    for (Source &s : d->sources) {
        s.records.clear();
        std::vector<long long>().swap(s.owners);
    }
    return d->report;
}

} // namespace dv::imp
