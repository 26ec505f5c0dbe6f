#include "commands/AddCertificate.h"

#include "commands/CertificateTables.h"
#include "certificate/BlankLines.h"
#include "certificate/CertificateDefaults.h"
#include "certificate/CertificateIds.h"
#include "data/Database.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "data/KeptView.h"

#include <cmath>
#include <memory>

namespace dv {

namespace {

/// The warning for the keys of section [Default] that did not fit the new certificate's fields
/// (certificateDefaults), empty when all did: adding never stops at a setting, it is said once.
std::string cutDefaultsWarning(const std::vector<std::string> &keys)
{
    if (keys.empty())
        return {};
    std::string names;
    for (const std::string &k : keys)
        names += (names.empty() ? "" : ", ") + k;
    return "Значения параметров " + names + " раздела [Default] файла настроек не помещаются "
           "в поля справки: взята часть, которая помещается (число заменено "
           "обычным значением). Проверьте новую справку и сохраните значения "
           "по умолчанию заново.";
}

/// The number after the highest certificate number (NSPRAV holds ten digits: past 32 bits).
long long nextNumber(Table &t)
{
    if (t.isEmpty())
        return 1;
    const double last = t.fieldByName("NSPRAV").asFloat();
    return std::isfinite(last) ? std::llround(last) + 1 : 1;
}

/// The certificate row, with the notifications off and in number order; then the register's
/// order comes back, also when it fails.
bool appendCertificateRow(Database &db, const std::string &settingsPath, AddedCertificate &out)
{
    Table &t = db.TableBase;
    std::string cutDefaults;
    const bool added = attempt(out, [&] {
        KeptView kept(t, KeptView::Order);
        t.setIndexName("NSPRAV");
        t.last();
        const long long number = nextNumber(t);
        IniFile ini(settingsPath);
        out.id = reserveCertificateIds(ini, db.TableBase, db.TableDohod, db.TableVychet);
        t.append();
        t.fieldByName("ID").setAsString(std::to_string(out.id));
        t.fieldByName("NSPRAV").setAsString(std::to_string(number));
        const CertificateDefaults defaults = certificateDefaults(ini, t);
        for (const DefaultValue &v : defaults.values)
            v.writeInto(t.fieldByName(v.field));
        t.post();
        cutDefaults = cutDefaultsWarning(defaults.cutKeys);
        kept.restore();
    });
    // The line tables show the new certificate's lines (none yet). The register window's
    // listener has set their filters already; without a window, this does.
    if (added)
        attempt(out, [&] { db.filterLines(); });
    if (!cutDefaults.empty())
        out.warning(cutDefaults);
    return added;
}

/// Eight income and eight deduction lines carrying only the ID. A line that cannot be written
/// (a full disk) is cancelled, so no table stays inserting and the filters follow. The grids of
/// the lines are told once, when all of them are there, not at every row.
void appendLines(Database &db, long long id)
{
    for (Table *lt : {&db.TableDohod, &db.TableVychet}) {
        KeptView kept(*lt, KeptView::Quiet);
        appendBlankLines(*lt, id);
        lt->first();
        kept.restore();
    }
}

} // namespace

AddedCertificate addCertificate(Database &db, const std::string &folder, const std::string &settingsPath)
{
    AddedCertificate out;
    if (!attempt(out, [&] { db.postPending(); }))
        return out;
    // The row and its sixteen lines are one change of the folder: a run cut short in between
    // leaves none of them (the ID issued stays issued).
    std::unique_ptr<FolderTransaction> transaction;
    if (!attempt(out, [&] {
            checkCertificateTables(db);
            transaction = FolderTransaction::appending(folder, "Добавление справки", certificateTablePaths(db));
        }))
        return out;
    out.begun = true;
    const bool row = appendCertificateRow(db, settingsPath, out);
    out.done = row && attempt(out, [&] {
        appendLines(db, out.id);
        for (Table *t : {&db.TableBase, &db.TableDohod, &db.TableVychet})
            t->save();
        transaction->commit();
    });
    if (!out.done)
        settleFailedChange(db, *transaction, out);
    return out;
}

} // namespace dv
