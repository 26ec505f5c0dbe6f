#include "commands/CertificateTables.h"

#include "commands/CommandResult.h"
#include "data/Database.h"
#include "data/FolderTransaction.h"

namespace dv {

namespace {

std::vector<Table *> certificateTables(Database &db)
{
    return {&db.TableBase, &db.TableDohod, &db.TableVychet};
}

} // namespace

std::vector<std::string> certificateTablePaths(Database &db)
{
    return {db.TableBase.filePath(), db.TableDohod.filePath(), db.TableVychet.filePath()};
}

void checkCertificateTables(Database &db)
{
    for (Table *t : certificateTables(db))
        t->checkFile();
}

void settleFailedChange(Database &db, FolderTransaction &transaction, CommandResult &result)
{
    attempt(result, [&] {
        const FolderRecovery r = recoverWithTablesClosed(transaction, certificateTables(db));
        if (r.outcome == FolderRecovery::Outcome::Busy || r.outcome == FolderRecovery::Outcome::Failed)
            result.error(r.message);
    });
    if (db.TableBase.isOpen())
        attempt(result, [&] { db.filterLines(); });
}

void saveCertificateTables(Database &db)
{
    for (Table *t : certificateTables(db))
        if (t->isOpen())
            t->checkBrowseMode();
    for (Table *t : certificateTables(db))
        if (t->isOpen())
            t->save();
}

} // namespace dv
