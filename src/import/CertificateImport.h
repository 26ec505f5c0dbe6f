// Folder import/: certificates and their lines from CSV files in the form "dorvesta-tool dump"
// writes, checked whole and added all or nothing ("Сервис" → "Импорт…", "dorvesta-tool import").
#pragma once

#include "import/ImportReport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dv {
class FolderTransaction;
class IniFile;
class Table;
}

namespace dv::imp {

/// Certificates and their lines from CSV files in the form "dorvesta-tool dump" writes, added to
/// a data folder all or nothing.
///
/// check() reads the files (the certificates and, at will, the income lines and the deduction
/// lines; each is known by its header, so their order does not matter), converts every row into
/// the bytes of its table and checks it as the engine and the editor would; nothing is written.
/// add() then appends what check() passed: each certificate, in the CSV's order, gets a new ID
/// (as adding a certificate issues them) and the next number NSPRAV; each line takes the new ID of
/// the certificate whose CSV ID it carries. A line table no file was given for gets eight blank
/// lines per certificate, as adding a certificate makes them.
class CertificateImport
{
public:
    /// The three tables must be open (for writing when add() follows); rows are checked against
    /// the fields as the open files declare them.
    CertificateImport(Table &base, Table &dohod, Table &vychet);
    ~CertificateImport();
    CertificateImport(const CertificateImport &) = delete;
    CertificateImport &operator=(const CertificateImport &) = delete;

    /// Reads and checks the files (file-system paths). The report holds the errors, or the counts
    /// of rows and the certificate numbers they would get now, and every value taken otherwise
    /// than written. A column the certificates' file lacks holds what adding a certificate writes
    /// (the settings' [Default], today as DS).
    const ImportReport &check(const std::vector<std::string> &paths, const IniFile &settings);
    /// Adds the rows of a check() that passed (DbError otherwise), as one folder transaction
    /// begun here into transaction (the counts and sizes of the three tables and LastID before):
    /// the caller saves the tables and commits it. IDs are reserved in the settings file first.
    /// When a write fails the DbError comes with the transaction still open: the caller releases
    /// it, closes the three tables and has recoverFolder() take the rows and LastID back.
    /// Where the rows added go: into the open tables (the program's register shows them) or
    /// into the files alone, each table then saved and closed (a command that leaves the folder
    /// afterwards: the rows never sit in the tables' memory).
    enum class AddedRows { KeptInTables, OnlyInFiles };
    const ImportReport &add(IniFile &settings, std::unique_ptr<FolderTransaction> &transaction,
                            AddedRows rows = AddedRows::KeptInTables);
    const ImportReport &report() const;
    /// The record number of the first certificate added, -1 before add() (and after one that
    /// kept no rows in the tables).
    int64_t firstAddedRecord() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dv::imp
