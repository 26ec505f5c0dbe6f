// Folder data/: the table engine (dBASE files, cursor, tags, filters, data sources), the schema,
// the settings file, code pages and the folder transactions; it knows nothing of certificates.
// This file: the nine tables of a data folder as the program holds them for a run.
#pragma once

#include "data/DataSource.h"
#include "data/Table.h"

#include <array>
#include <string>
#include <vector>

namespace dv {

/// Which of the nine tables were being edited or inserted when a command began.
struct PendingMark
{
    std::array<bool, 9> editing{};
};

/// The nine tables of a data folder and the data sources over them, as the register window
/// owns them for the whole run. Members carry the names the windows use.
struct Database
{
    Database();

    Table TableBase;     ///< base.dbf, index "NSPRAV", filter text "MARK='Ц'" switched off
    Table TableDohod;    ///< dohod.DBF, filter switched on
    Table TableVychet;   ///< vychet.DBF, filter switched on
    Table TableSDoc;
    Table TableSSkid;
    Table TableSVych;
    Table TableSDohod;
    Table TableSReg;
    Table TableSAdr;

    DataSource SourceBase;
    DataSource SourceDohod;
    DataSource SourceVychet;
    DataSource SourceS;  ///< pointed at one reference table at a time

    /// The folder is open for viewing only (its tables read-only, as a folder that cannot be
    /// written is opened): commands write nothing into it, nor into the settings file.
    bool viewOnly = false;

    /// The nine tables in the opening order.
    std::vector<Table *> all();
    /// The tables whose tags the start-up rebuild renews: base and the six reference tables.
    std::vector<Table *> indexed();

    /// Sets the folder of every table (empty: the working directory).
    void setDirectory(const std::string &dir);
    /// Opens the nine in order; on failure closes those already open and rethrows.
    void openAll();
    /// Opens the nine in order for reading only (shared locks, no write permission needed), as
    /// the commands that only read do: a writer holding a table makes it fail with TableBusyError.
    void openAllForReading();
    void closeAll();
    /// What the open tables say about how they were read (Table::codePageNotice), one text each,
    /// in the opening order: for the user to hear once the folder is open.
    std::vector<std::string> openNotices();
    /// Sets the filter of both line tables to "ID=" and the current certificate's ID
    /// (0 for an empty certificates table).
    void filterLines();
    /// Takes the text pending in bound controls and cell editors into the certificates table,
    /// both line tables and the reference table behind SourceS, and posts them where a row is
    /// being edited or inserted, in that order, as every command does before it reads or walks
    /// them. DbError when a value is refused (nothing has moved).
    void postPending();
    /// What is being edited now, taken when a command begins (after postPending).
    PendingMark markPending();
    /// After a command failed: cancels what it left being edited or inserted in any of the nine
    /// tables (a row being edited already at the mark is the user's and stays, unless its table
    /// can no longer write, or another program changed its file), so those tables are back in
    /// Browse, and sets the line filters for the current certificate again. Never throws.
    void cancelPending(const PendingMark &since) noexcept;
    /// The "ID=n" filter text for a certificate ID.
    static std::string idFilter(long long id);

private:
    void openEach(bool readOnly);
};

} // namespace dv
