// Adding, deleting and renumbering certificates.
#include "TFormMain.h"

#include "BlankLines.h"
#include "CertificateIds.h"
#include "Dialogs.h"
#include "Guarded.h"
#include "IniFile.h"

#include <algorithm>
#include <cmath>

namespace dv {

namespace {

/// Values of section [Default] going into a new certificate. A text longer than its field is
/// cut to the part that fits and a number the field cannot hold gives way to the built-in
/// value: adding never stops at a setting, and the keys that did not fit are said once.
class DefaultValues
{
public:
    explicit DefaultValues(const IniFile &ini) : m_ini(ini) {}

    void text(Field &f, const char *key, const char *builtIn)
    {
        std::string value = m_ini.readString("Default", key, builtIn);
        if (f.type() == FieldType::Character && int(value.size()) > f.def().length) {
            value.resize(size_t(f.def().length));
            note(key);
        }
        f.setAsString(value);
    }
    void number(Field &f, const char *key, int builtIn)
    {
        try {
            f.setAsFloat(double(m_ini.readInteger("Default", key, builtIn)));
        } catch (const DbError &) {
            f.setAsFloat(builtIn);
            note(key);
        }
    }
    /// The warning for the keys that did not fit, empty when all did.
    QString warning() const
    {
        if (m_cut.isEmpty())
            return {};
        return QStringLiteral("Значения параметров %1 раздела [Default] файла настроек не помещаются "
                              "в поля справки: взята часть, которая помещается (число заменено "
                              "обычным значением). Проверьте новую справку и сохраните значения "
                              "по умолчанию заново.")
            .arg(m_cut.join(QStringLiteral(", ")));
    }

private:
    const IniFile &m_ini;
    QStringList m_cut;
    void note(const char *key)
    {
        const QString k = QString::fromLatin1(key);
        if (!m_cut.contains(k))
            m_cut << k;
    }
};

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

void TFormMain::N4Click()
{
    if (m_db.viewOnly)
        return;   // the keys and clicks of the grid write nothing into a folder open for viewing
    Table &t = m_db.TableBase;
    if (!tablesOpen(t))
        return;
    if (!guarded([&] { m_db.postPending(); }))
        return;
    long long id = 0;
    bool added = false;
    QString cutDefaults;
    // The certificate row, with the notifications off and in number order.
    t.disableControls();
    const std::string index = t.indexName();
    added = guarded([&] {
        try {
            t.setIndexName("NSPRAV");
            t.last();
            const long long number = nextNumber(t);
            IniFile ini(m_settingsPath);
            id = nextCertificateId(ini);
            t.append();
            t.fieldByName("ID").setAsString(std::to_string(id));
            t.fieldByName("NSPRAV").setAsString(std::to_string(number));
            DefaultValues defaults(ini);
            defaults.text(t.fieldByName("GNI"), "GNI", "");
            defaults.text(t.fieldByName("DOCUM"), "Docum", "01");
            defaults.text(t.fieldByName("COUNTRY"), "Country", "");
            defaults.text(t.fieldByName("INDEX"), "Index", "");
            defaults.text(t.fieldByName("REGION"), "Region", "");
            defaults.text(t.fieldByName("RAYON"), "Rayon", "");
            defaults.text(t.fieldByName("GOROD"), "Gorod", "");
            defaults.text(t.fieldByName("PUNKT"), "Punkt", "");
            defaults.number(t.fieldByName("STATUS"), "Status", 1);
            defaults.number(t.fieldByName("MESTO"), "Mesto", 1);
            for (int m = 1; m <= 12; ++m) {
                const std::string key = "P" + std::to_string(m);
                t.fieldByName(key).setAsBoolean(ini.readBool("Default", key, false));
            }
            t.fieldByName("DS").setAsDate(Date::today());
            t.post();
            cutDefaults = defaults.warning();
        } catch (...) {
            t.cancel();
            throw;
        }
    });
    guarded([&] { t.setIndexName(index); });
    t.enableControls();   // the line tables now show the new certificate's lines (none yet)
    if (!added)
        return;
    if (!cutDefaults.isEmpty())
        ui::appDialogs().warn(cutDefaults);

    // Eight income and eight deduction lines carrying only the ID. A line that cannot be
    // written (a full disk) is cancelled, so no table stays inserting and the filters follow.
    // The grids of the lines are told once, when all of them are there, not at every row.
    const PendingMark before = m_db.markPending();
    const bool lines = guarded([&] {
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            lt->disableControls();
            try {
                appendBlankLines(*lt, id);
                lt->first();
            } catch (...) {
                m_db.cancelPending(before);
                lt->enableControls();
                throw;
            }
            lt->enableControls();
        }
    });
    // The commands follow the new row; the editor opens on it.
    Enab();
    if (lines)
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
    guarded([&] {
        // The grids of the lines are told once, when the last line is gone.
        for (Table *lt : {&m_db.TableDohod, &m_db.TableVychet}) {
            lt->disableControls();
            try {
                lt->first();
                while (!lt->isEmpty())
                    lt->deleteRecord();
            } catch (...) {
                lt->enableControls();
                throw;
            }
            lt->enableControls();
        }
        t.deleteRecord();
    });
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
    t.disableControls();
    std::string failure;
    try {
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
