// A data folder for tests: the nine tables created empty in a temporary folder, opened through a
// Database, rows added tersely, and a settings file written beside them. Header-only, so every
// test folder can use it without a library of its own.
//
//   dv::test::Fixture fx;                                 // folder + nine empty tables, opened
//   auto id = fx.addCertificate({{"MARK", "Ц"}, {"LNAME", "ПЕТРОВ"}, {"NSPRAV", "1"}});
//   fx.addIncome(id, "1010", "1000", "", "");
//   fx.addRef(fx.db().TableSDohod, "1010", "Заработная плата");
//   std::string ini = fx.writeSettings({{"Settings", {{"Year", "2000"}}}});
//
// Values are given in UTF-8 (the test sources) and stored in code page 1251; an empty value
// leaves the field blank (null for numbers and dates). Numbers and dates are given as the engine's
// setAsString parses them ("12.5", "20000131").
#pragma once

#include "data/Codepage.h"
#include "data/Database.h"
#include "data/DbfFile.h"
#include "data/Schema.h"
#include "TempDir.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace dv::test {

/// Field name -> value (UTF-8).
using Fields = std::map<std::string, std::string>;
/// Section -> key -> value (UTF-8), for writeSettings.
using Settings = std::map<std::string, Fields>;

/// UTF-8 to code page 1251; throws when a character has no place in 1251.
inline std::string cp(const std::string &utf8)
{
    auto r = dv::cp::cp1251FromUtf8(utf8);
    if (!r)
        throw std::invalid_argument("not representable in code page 1251: " + utf8);
    return *r;
}

/// Code page 1251 to UTF-8 (for readable assertion messages).
inline std::string utf8(const std::string &cp1251) { return dv::cp::utf8From1251(cp1251); }

struct FixtureOptions
{
    /// Decimals of every amount field (the numeric fields with two decimals in our own layout),
    /// as tables written by another program may have them; the whole-digit count stays the same.
    int amountDecimals = 2;
    /// Open the tables after creating them.
    bool open = true;
};

class Fixture
{
public:
    explicit Fixture(FixtureOptions options = {}) : m_options(options)
    {
        for (const TableSchema *s : allSchemas())
            DbfFile::create(m_dir.file(s->fileName), adjusted(*s), kLdid1251);
        m_db.setDirectory(m_dir.path());
        if (options.open)
            open();
    }

    ~Fixture()
    {
        try {
            m_db.closeAll();
        } catch (...) {
        }
    }

    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    /// The data folder (no trailing '/').
    const std::string &dir() const { return m_dir.path(); }
    Database &db() { return m_db; }

    /// Opens the nine tables and sets the line filters to the current certificate.
    void open()
    {
        m_db.openAll();
        m_db.filterLines();
    }
    /// Closes the nine tables (another process can then open the folder).
    void close() { m_db.closeAll(); }

    /// Appends a certificate; its ID is the one given in fields or the next free one of this
    /// fixture (2, 3, ...). Returns the ID. The new row stays current.
    long long addCertificate(const Fields &fields)
    {
        Table &t = m_db.TableBase;
        long long id = m_nextId;
        if (auto it = fields.find("ID"); it != fields.end() && !it->second.empty())
            id = std::stoll(it->second);
        if (id >= m_nextId)
            m_nextId = id + 1;
        t.append();
        t.fieldByName("ID").setAsString(std::to_string(id));
        for (const auto &[name, value] : fields)
            if (name != "ID")
                setField(t, name, value);
        t.post();
        return id;
    }

    /// Appends an income line of the certificate with this ID (amounts as texts, "" for blank).
    void addIncome(long long id, const std::string &kd, const std::string &sd,
                   const std::string &ks, const std::string &ss)
    {
        addRow(m_db.TableDohod, {{"ID", std::to_string(id)}, {"KD", kd}, {"SD", sd}, {"KS", ks}, {"SS", ss}});
    }

    /// Appends a deduction line of the certificate with this ID.
    void addDeduction(long long id, const std::string &kod, const std::string &sum)
    {
        addRow(m_db.TableVychet, {{"ID", std::to_string(id)}, {"KOD", kod}, {"SUM", sum}});
    }

    /// Appends a reference row (KOD, TEXT) to one of the six reference tables.
    void addRef(Table &table, const std::string &kod, const std::string &text)
    {
        addRow(table, {{"KOD", kod}, {"TEXT", text}});
    }

    /// Appends a row with these fields to any of the nine tables.
    void addRow(Table &table, const Fields &fields)
    {
        table.append();
        for (const auto &[name, value] : fields)
            setField(table, name, value);
        table.post();
    }

    /// Writes a settings file (code page 1251, CR LF) into the folder and returns its path.
    std::string writeSettings(const Settings &settings, const std::string &name = "Dorvesta.ini") const
    {
        const std::string path = m_dir.file(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto &[section, keys] : settings) {
            out << '[' << cp(section) << "]\r\n";
            for (const auto &[key, value] : keys)
                out << cp(key) << '=' << cp(value) << "\r\n";
            out << "\r\n";
        }
        if (!out.flush())
            throw std::runtime_error("cannot write " + path);
        return path;
    }

private:
    FixtureOptions m_options;
    TempDir m_dir;   ///< removed after the tables are closed
    Database m_db;
    long long m_nextId = 2;

    static void setField(Table &t, const std::string &name, const std::string &value)
    {
        Field &f = t.fieldByName(name);
        if (value.empty())
            f.clear();
        else if (f.type() == FieldType::Logical)
            f.setAsBoolean(value == "1" || value == "T" || value == "t" || value == "true");
        else
            f.setAsString(cp(value));
    }

    TableSchema adjusted(const TableSchema &s) const
    {
        TableSchema copy = s;
        if (m_options.amountDecimals != 2)
            for (FieldDef &f : copy.fields)
                if (f.type == FieldType::Numeric && f.decimals == 2) {
                    f.length += m_options.amountDecimals - 2;
                    f.decimals = m_options.amountDecimals;
                }
        return copy;
    }
};

} // namespace dv::test
