// Adding, deleting and renumbering certificates.
#include "TFormMain.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "IniFile.h"

#include <algorithm>
#include <cmath>

namespace dv {

namespace {

/// The highest ID among a table's rows (deleted rows are not looked at: their lines went with
/// them), 0 for none. Line tables are looked at whole, past their "ID=" filter; the table keeps
/// the figure current, so this costs no scan.
long long maxId(Table &t)
{
    const int fi = t.schema().fieldIndex("ID");
    if (fi < 0)
        return 0;
    const double v = t.highestValue(fi);
    return std::isfinite(v) ? std::max(0LL, std::llround(v)) : 0;
}

std::string readText(const IniFile &ini, const char *key, const char *def)
{
    return ini.readString("Default", key, def);
}

} // namespace

long long TFormMain::nextCertificateId(IniFile &ini)
{
    // LastID alone would let a lost or replaced settings file issue an ID that rows still carry,
    // and two certificates would share lines: the new ID is above every ID present as well.
    long long id = ini.readInteger("System", "LastID", 1);
    for (Table *t : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
        id = std::max(id, maxId(*t));
    ++id;
    ini.writeString("System", "LastID", std::to_string(id));
    return id;
}

void TFormMain::N4Click()
{
    Table &t = m_db.TableBase;
    if (!tablesOpen(t))
        return;
    long long id = 0;
    bool added = false;
    guarded([&] { t.checkBrowseMode(); });
    // 1-5: the certificate row, with the notifications off and in number order.
    t.disableControls();
    const std::string index = t.indexName();
    added = guarded([&] {
        try {
            t.setIndexName("NSPRAV");
            t.last();
            const int number = t.isEmpty() ? 1 : t.fieldByName("NSPRAV").asInteger() + 1;
            IniFile ini(m_settingsPath);
            id = nextCertificateId(ini);
            t.append();
            t.fieldByName("ID").setAsString(std::to_string(id));
            t.fieldByName("NSPRAV").setAsInteger(number);
            t.fieldByName("GNI").setAsString(readText(ini, "GNI", ""));
            t.fieldByName("DOCUM").setAsString(readText(ini, "Docum", "01"));
            t.fieldByName("COUNTRY").setAsString(readText(ini, "Country", ""));
            t.fieldByName("INDEX").setAsString(readText(ini, "Index", ""));
            t.fieldByName("REGION").setAsString(readText(ini, "Region", ""));
            t.fieldByName("RAYON").setAsString(readText(ini, "Rayon", ""));
            t.fieldByName("GOROD").setAsString(readText(ini, "Gorod", ""));
            t.fieldByName("PUNKT").setAsString(readText(ini, "Punkt", ""));
            t.fieldByName("STATUS").setAsInteger(ini.readInteger("Default", "Status", 1));
            t.fieldByName("MESTO").setAsInteger(ini.readInteger("Default", "Mesto", 1));
            for (int m = 1; m <= 12; ++m) {
                const std::string key = "P" + std::to_string(m);
                t.fieldByName(key).setAsBoolean(ini.readBool("Default", key, false));
            }
            t.fieldByName("DS").setAsDate(Date::today());
            t.post();
        } catch (...) {
            t.cancel();
            throw;
        }
    });
    guarded([&] { t.setIndexName(index); });
    t.enableControls();   // the line tables now show the new certificate's lines (none yet)
    if (!added)
        return;

    // 6: eight income and eight deduction lines carrying only the ID.
    const bool lines = guarded([&] {
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            for (int i = 0; i < 8; ++i) {
                lt->append();
                lt->fieldByName("ID").setAsString(std::to_string(id));
                lt->post();
            }
            lt->first();
        }
    });
    // 7, 8.
    Enab();
    if (lines)
        openEditor();
}

void TFormMain::N5Click()
{
    Table &t = m_db.TableBase;
    if (!t.isOpen() || t.isEmpty())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Удалить физическое лицо ?")))
        return;
    guarded([&] {
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            lt->first();
            while (!lt->isEmpty())
                lt->deleteRecord();
        }
        t.deleteRecord();
    });
    Enab();
}

void TFormMain::N10Click()
{
    Table &t = m_db.TableBase;
    if (!t.isOpen() || t.isEmpty())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Упорядочить №№ справок в соответствии\n"
                                                 "с сортировкой по ФИО ?")))
        return;
    status("Упорядочивание по ФИО . . .");
    beginWait();
    guarded([&] { t.checkBrowseMode(); });
    t.disableControls();
    std::string failure;
    try {
        t.setIndexName("NAME");
        t.first();
        Field &number = t.fieldByName("NSPRAV");
        int counter = 1;
        WriteBatch batch(t);
        while (!t.eof() && !t.isEmpty()) {
            t.edit();
            number.setAsInteger(counter);
            t.post();
            t.next();
            ++counter;
        }
        batch.end();
    } catch (const std::exception &e) {
        failure = e.what();
        t.cancel();
    }
    guarded([&] { t.first(); });
    t.enableControls();
    status("");
    endWait();
    if (!failure.empty())
        ui::appDialogs().error(QString::fromUtf8(failure));
}

} // namespace dv
