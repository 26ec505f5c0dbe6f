/*
 * Runs an import in steps over one CertificateImport that lives as long as the command, so what
 * check() found is still there for the adding step. addToFiles() has the import fill m_transaction
 * and then commits it. When that throws, takeBack() finds the same m_transaction and uses it to
 * undo the change.
 */
#include "commands/ImportCommand.h"

#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "data/Table.h"
#include "datafolder/DataFolder.h"
#include "import/CertificateImport.h"

namespace dv {

ImportCommand::ImportCommand(Table &base, Table &dohod, Table &vychet, std::string iniPath, CommandHost &host)
    : m_base(base), m_dohod(dohod), m_vychet(vychet), m_iniPath(std::move(iniPath)), m_host(host),
      m_import(std::make_unique<imp::CertificateImport>(base, dohod, vychet))
{
}

ImportCommand::~ImportCommand() = default;

std::string ImportCommand::folder() const
{
    return absoluteFolder(m_base.directory());
}

const imp::ImportReport &ImportCommand::check(const std::vector<std::string> &files)
{
    WaitScope wait(m_host);
    StatusScope status(m_host, cp::cp1251FromUtf8Lossy("Проверка файлов импорта . . ."));
    const IniFile settings(m_iniPath);
    return m_import->check(files, settings);
}

const imp::ImportReport &ImportCommand::report() const
{
    return m_import->report();
}

void ImportCommand::addToFiles()
{
    IniFile settings(m_iniPath);
    // the rows go to the files alone, each table saved and closed: the tool leaves then
    m_import->add(settings, m_transaction, imp::CertificateImport::AddedRows::OnlyInFiles);
    m_transaction->commit();
}

std::optional<std::string> ImportCommand::takeBack()
{
    if (!m_transaction)
        return std::nullopt;
    // What was appended goes again, and LastID with it.
    m_transaction->release();
    for (Table *t : {&m_base, &m_dohod, &m_vychet}) {
        // Each close has its own try, so a table that fails to close neither leaves the next ones
        // open nor stops the recovery below.
        try {
            t->close();
        } catch (...) {
        }
    }
    const FolderRecovery r = recoverFolder(m_transaction->folder());
    // The recovery reads its folder from the transaction, so the reset has to come after it.
    m_transaction.reset();
    return r.outcome == FolderRecovery::Outcome::RolledBack ? std::string("справки не добавлены, таблицы как прежде")
                                                            : r.message;
}

} // namespace dv
