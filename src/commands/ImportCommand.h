// "Импорт…": certificates and their lines from CSV files, checked whole, then added all or nothing.
#pragma once

#include "import/ImportReport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dv {

class CommandHost;
class FolderTransaction;
class Table;

namespace imp {
class CertificateImport;
}

/// The files are read and checked first (check), nothing written; once every row passed the rows
/// are added in one of two ways: the program's (addToRegister: a backup first, the rows kept in
/// the register's tables) or the tool's (addToFiles: the rows into the files alone).
class ImportCommand
{
public:
    /// The certificates table and its two line tables, open (for writing when rows are added);
    /// iniPath: the settings file with LastID and [Default].
    ImportCommand(Table &base, Table &dohod, Table &vychet, std::string iniPath, CommandHost &host);
    ~ImportCommand();
    ImportCommand(const ImportCommand &) = delete;
    ImportCommand &operator=(const ImportCommand &) = delete;

    /// The data folder of the tables, absolute: where the backup goes.
    std::string folder() const;

    /// Reads and checks the files (file-system paths) under the wait cursor, "Проверка файлов
    /// импорта . . ." in the status panel; nothing is written. The report says what was found.
    const imp::ImportReport &check(const std::vector<std::string> &files);
    /// What the last step found or did.
    const imp::ImportReport &report() const;

    /// The program's way, after a check that passed: under the wait cursor with "Импорт . . .",
    /// a backup of the data folder ("…_import.zip" in its backup folder), then the rows added and
    /// made durable as one folder transaction; the first certificate added becomes the current
    /// row. Empty when the rows are in; otherwise the text to show (UTF-8), and the tables are as
    /// they were: nothing is added without a backup, and rows a failed write had added are taken
    /// back (linesFollow then points the line tables at the current row again).
    std::string addToRegister(const std::function<void()> &linesFollow);

    /// The tool's way, after a check that passed: the rows go into the files alone, each table
    /// saved and closed, and the transaction is committed. Throws on failure: then takeBack().
    void addToFiles();
    /// After addToFiles threw: nothing when it had begun no change, otherwise what undoing it
    /// says (the tables closed, the folder's transaction carried out): "справки не добавлены,
    /// таблицы как прежде" when all was taken back.
    std::optional<std::string> takeBack();

private:
    Table &m_base, &m_dohod, &m_vychet;
    std::string m_iniPath;
    CommandHost &m_host;
    std::unique_ptr<imp::CertificateImport> m_import;
    std::unique_ptr<FolderTransaction> m_transaction;
};

} // namespace dv
