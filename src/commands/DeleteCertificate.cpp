#include "commands/DeleteCertificate.h"

#include "commands/CertificateTables.h"
#include "data/Database.h"
#include "data/FolderTransaction.h"
#include "data/KeptView.h"

#include <memory>

namespace dv {

DeletedCertificate deleteCertificate(Database &db, const std::string &folder)
{
    DeletedCertificate out;
    Table &t = db.TableBase;
    // The row and its lines go as one: a run cut short in between is finished at the next open.
    std::unique_ptr<FolderTransaction> transaction;
    if (!attempt(out, [&] {
            db.postPending();
            std::vector<std::pair<std::string, uint32_t>> records;
            const double id = t.fieldByName("ID").asFloat();
            for (Table *lt : {&db.TableDohod, &db.TableVychet}) {
                std::vector<uint32_t> rows;
                lt->recordsWithValue(lt->schema().fieldIndex("ID"), id, rows);
                for (uint32_t r : rows)
                    records.emplace_back(lt->filePath(), r);
            }
            records.emplace_back(t.filePath(), uint32_t(t.recNo()));
            checkCertificateTables(db);
            transaction = FolderTransaction::marking(folder, "Удаление справки", records);
        }))
        return out;
    out.begun = true;
    out.done = attempt(out, [&] {
        // The grids of the lines are told once, when the last line is gone.
        for (Table *lt : {&db.TableDohod, &db.TableVychet}) {
            KeptView kept(*lt, KeptView::Quiet);
            lt->first();
            while (!lt->isEmpty())
                lt->deleteRecord();
            kept.restore();
        }
        t.deleteRecord();
        for (Table *dt : {&db.TableBase, &db.TableDohod, &db.TableVychet})
            dt->save();
        transaction->commit();
    });
    if (out.done)   // the register window's listener has done it already, where there is one
        attempt(out, [&] { db.filterLines(); });
    else
        settleFailedChange(db, *transaction, out);
    return out;
}

} // namespace dv
