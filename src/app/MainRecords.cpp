// Adding, deleting and renumbering certificates.
#include "app/TFormMain.h"

#include "certificate/BlankLines.h"
#include "certificate/CertificateDefaults.h"
#include "certificate/CertificateIds.h"
#include "ui/Dialogs.h"
#include "data/FolderTransaction.h"
#include "app/Guarded.h"
#include "data/IniFile.h"
#include "data/KeptView.h"

#include <algorithm>
#include <cmath>

namespace dv {

namespace {

/// The warning for the keys of section [Default] that did not fit the new certificate's fields
/// (certificateDefaults), empty when all did: adding never stops at a setting, it is said once.
QString cutDefaultsWarning(const std::vector<std::string> &keys)
{
    if (keys.empty())
        return {};
    QStringList names;
    for (const std::string &k : keys)
        names << QString::fromStdString(k);
    return QStringLiteral("Значения параметров %1 раздела [Default] файла настроек не помещаются "
                          "в поля справки: взята часть, которая помещается (число заменено "
                          "обычным значением). Проверьте новую справку и сохраните значения "
                          "по умолчанию заново.")
        .arg(names.join(QStringLiteral(", ")));
}

/// The number after the highest certificate number (NSPRAV holds ten digits: past 32 bits).
long long nextNumber(Table &t)
{
    if (t.isEmpty())
        return 1;
    const double last = t.fieldByName("NSPRAV").asFloat();
    return std::isfinite(last) ? std::llround(last) + 1 : 1;
}

} // namespace

long long TFormMain::nextCertificateId(IniFile &ini)
{
    return reserveCertificateIds(ini, m_db.TableBase, m_db.TableDohod, m_db.TableVychet);
}

std::vector<std::string> TFormMain::dataTablePaths() const
{
    return {m_db.TableBase.filePath(), m_db.TableDohod.filePath(), m_db.TableVychet.filePath()};
}

void TFormMain::checkDataTables()
{
    // A table another program changed is not written into, nor recorded in a transaction.
    for (Table *t : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
        t->checkFile();
}

void TFormMain::settleCommand(FolderTransaction &transaction)
{
    guarded([&] {
        const FolderRecovery r =
            recoverWithTablesClosed(transaction, {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet});
        if (r.outcome == FolderRecovery::Outcome::Busy || r.outcome == FolderRecovery::Outcome::Failed)
            ui::appDialogs().error(QString::fromUtf8(r.message));
    });
    if (m_db.TableBase.isOpen())
        guarded([this] { m_db.filterLines(); });
    Enab();
}

void TFormMain::N4Click()
{
    if (m_db.viewOnly)
        return;   // the keys and clicks of the grid write nothing into a folder open for viewing
    Table &t = m_db.TableBase;
    if (!tablesOpen(t))
        return;
    if (!guarded([&] { m_db.postPending(); }))
        return;
    // The row and its sixteen lines are one change of the folder: a run cut short in between
    // leaves none of them (the ID issued stays issued).
    std::unique_ptr<FolderTransaction> transaction;
    if (!guarded([&] {
            checkDataTables();
            transaction = FolderTransaction::appending(m_folder, "Добавление справки", dataTablePaths());
        }))
        return;
    long long id = 0;
    bool added = false;
    QString cutDefaults;
    // The certificate row, with the notifications off and in number order; then the register's
    // order comes back and the line tables show the new certificate's lines (none yet).
    added = guarded([&] {
        KeptView kept(t, KeptView::Order);
        t.setIndexName("NSPRAV");
        t.last();
        const long long number = nextNumber(t);
        IniFile ini(m_settingsPath);
        id = nextCertificateId(ini);
        t.append();
        t.fieldByName("ID").setAsString(std::to_string(id));
        t.fieldByName("NSPRAV").setAsString(std::to_string(number));
        const CertificateDefaults defaults = certificateDefaults(ini, t);
        for (const DefaultValue &v : defaults.values)
            v.writeInto(t.fieldByName(v.field));
        t.post();
        cutDefaults = cutDefaultsWarning(defaults.cutKeys);
        kept.restore();
    });
    if (!added) {
        settleCommand(*transaction);
        return;
    }
    if (!cutDefaults.isEmpty())
        ui::appDialogs().warn(cutDefaults);

    // Eight income and eight deduction lines carrying only the ID. A line that cannot be
    // written (a full disk) is cancelled, so no table stays inserting and the filters follow.
    // The grids of the lines are told once, when all of them are there, not at every row.
    const bool lines = guarded([&] {
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            KeptView kept(*lt, KeptView::Quiet);
            appendBlankLines(*lt, id);
            lt->first();
            kept.restore();
        }
        for (Table *dt : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
            dt->save();
        transaction->commit();
    });
    if (!lines) {
        settleCommand(*transaction);
        return;
    }
    // The commands follow the new row; the editor opens on it.
    Enab();
    openEditor();
}

void TFormMain::N5Click()
{
    if (m_db.viewOnly)
        return;
    Table &t = m_db.TableBase;
    if (!t.isOpen() || t.isEmpty())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Удалить физическое лицо ?")))
        return;
    // The row and its lines go as one: a run cut short in between is finished at the next open.
    std::unique_ptr<FolderTransaction> transaction;
    const bool begun = guarded([&] {
        m_db.postPending();
        std::vector<std::pair<std::string, uint32_t>> records;
        const double id = t.fieldByName("ID").asFloat();
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            std::vector<uint32_t> rows;
            lt->recordsWithValue(lt->schema().fieldIndex("ID"), id, rows);
            for (uint32_t r : rows)
                records.emplace_back(lt->filePath(), r);
        }
        records.emplace_back(t.filePath(), uint32_t(t.recNo()));
        checkDataTables();
        transaction = FolderTransaction::marking(m_folder, "Удаление справки", records);
    });
    if (!begun)
        return;
    const bool deleted = guarded([&] {
        // The grids of the lines are told once, when the last line is gone.
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            KeptView kept(*lt, KeptView::Quiet);
            lt->first();
            while (!lt->isEmpty())
                lt->deleteRecord();
            kept.restore();
        }
        t.deleteRecord();
        for (Table *dt : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
            dt->save();
        transaction->commit();
    });
    if (!deleted) {
        settleCommand(*transaction);
        return;
    }
    Enab();
}

void TFormMain::N10Click()
{
    if (m_db.viewOnly)
        return;
    Table &t = m_db.TableBase;
    if (!t.isOpen() || t.isEmpty())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Упорядочить №№ справок в соответствии\n"
                                                 "с сортировкой по ФИО ?")))
        return;
    status("Упорядочивание по ФИО . . .");
    beginWait();
    guarded([&] { t.checkBrowseMode(); });
    std::string failure;
    try {
        // Done, the register is left in name order, on its first row.
        KeptView kept(t, KeptView::Quiet);
        t.setIndexName("NAME");
        t.first();
        Field &number = t.fieldByName("NSPRAV");
        long long counter = 1;
        WriteBatch batch(t);
        while (!t.eof() && !t.isEmpty()) {
            t.edit();
            number.setAsFloat(double(counter));
            t.post();
            t.next();
            ++counter;
        }
        batch.end();
        t.first();
        kept.restore();
    } catch (const std::exception &e) {
        failure = e.what();
    }
    status("");
    endWait();
    if (!failure.empty())
        ui::appDialogs().error(QString::fromUtf8(failure));
}

} // namespace dv
