// The program's way of adding the rows of an import, with a backup first. A file of its own:
// the tool, which adds without one, then links no archive code.
#include "commands/ImportCommand.h"

#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "data/KeptView.h"
#include "data/Table.h"
#include "datafolder/Backup.h"
#include "import/CertificateImport.h"

#include <exception>

namespace dv {

std::string ImportCommand::addToRegister(const std::function<void()> &linesFollow)
{
    WaitScope wait(m_host);
    StatusScope status(m_host, cp::cp1251FromUtf8Lossy("Импорт . . ."));
    try {
        Backup::make(folder(), Backup::Occasion::Import, true, m_iniPath);
    } catch (const std::exception &e) {
        return std::string(e.what()) + "\nБез резервной копии справки не добавлены.";
    }
    KeptView quiet(m_base, KeptView::Quiet);
    try {
        IniFile settings(m_iniPath);
        m_import->add(settings, m_transaction);
        for (Table *t : {&m_base, &m_dohod, &m_vychet})
            t->save();
        m_transaction->commit();
    } catch (const std::exception &e) {
        // What was appended goes again, LastID with it: the tables are as before.
        std::string text = std::string(e.what()) + "\nСправки не добавлены.";
        if (m_transaction) {
            try {
                const FolderRecovery r = recoverWithTablesClosed(*m_transaction, {&m_base, &m_dohod, &m_vychet});
                if (r.outcome != FolderRecovery::Outcome::RolledBack)
                    text += "\n" + r.message;
            } catch (const std::exception &again) {
                text += "\n" + std::string(again.what());
            }
            m_transaction.reset();
            if (linesFollow)
                linesFollow();
        }
        quiet.restoreFailed();
        return text;
    }
    m_transaction.reset();
    m_base.gotoBookmark(Bookmark{m_import->firstAddedRecord()});
    quiet.restore();   // the register and the line filters follow the first new certificate
    return std::string();
}

} // namespace dv
