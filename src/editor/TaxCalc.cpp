#include "editor/TaxCalc.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/IniFile.h"
#include "data/KeptView.h"

#include <cmath>

namespace dv {

namespace {

/// Walks the visible lines from the first with the table's display suspended, and leaves the
/// table on its first line, also when a read fails.
template <class F>
void walkLines(Table &t, F &&perLine)
{
    KeptView kept(t, KeptView::Quiet);
    for (t.first(); !t.eof(); t.next())
        perLine();
    t.first();
    kept.restore();
}

double num(Table &t, const char *name) { return t.fieldByName(name).asFloat(); }

} // namespace

TaxCalc::TaxCalc(Database &db, std::string settingsPath)
    : m_db(db), m_settingsPath(std::move(settingsPath))
{
}

long double TaxCalc::R(long double x)
{
    const long double f = std::floor(x);
    const long double diff = x - f;
    if (diff > 0.5L)
        return f + 1;
    if (diff < 0.5L)
        return f;
    return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

int TaxCalc::rate() const
{
    return IniFile(m_settingsPath).readInteger("Settings", "Perc", 12);
}

bool TaxCalc::autoCalc() const
{
    return IniFile(m_settingsPath).readBool("Settings", "Calc", false);
}

void TaxCalc::MySumm()
{
    DohS = DohK = DohM = SkidS = SkidK = SkidM = VychS = VychK = 0;
    m_sumsValid = false;
    m_db.postPending();

    Table &dohod = m_db.TableDohod;
    walkLines(dohod, [&] {
        const std::string kd = dohod.fieldByName("KD").asString();
        const double sd = num(dohod, "SD");
        const double ss = num(dohod, "SS");
        if (kd == "6001") {
            DohK += sd;
            SkidK += ss;
        } else if (kd == "6002" || kd == "6003") {
            DohM += sd;
            SkidM += ss;
        } else {
            DohS += sd;
            SkidS += ss;
        }
    });
    Table &vychet = m_db.TableVychet;
    walkLines(vychet, [&] {
        const double sum = num(vychet, "SUM");
        if (vychet.fieldByName("KOD").asString() == "11")
            VychK += sum;
        else
            VychS += sum;
    });
    m_sumsValid = true;
}

void TaxCalc::requireSums() const
{
    if (!m_sumsValid)
        throw DbError("Суммы по строкам справки не подсчитаны: подсчёт прервала ошибка, о которой "
                      "программа сообщила. Устраните её и войдите на страницу «Налоги» снова.");
}

void TaxCalc::postBase()
{
    m_db.TableBase.checkBrowseMode();
    m_db.TableBase.edit();
}

void TaxCalc::columnObch()
{
    requireSums();
    Table &b = m_db.TableBase;
    postBase();
    b.fieldByName("SOBCH").setAsFloat(DohS);
    b.fieldByName("KOBCH").setAsFloat(DohK);
    b.fieldByName("MOBCH").setAsFloat(DohM);
    b.post();
}

void TaxCalc::columnObl()
{
    requireSums();
    Table &b = m_db.TableBase;
    postBase();
    // Each difference is formed in extended precision; the test against 0 is on the stored double.
    auto taxable = [](long double total, long double minus1, long double minus2) {
        const double stored = static_cast<double>(total - minus1 - minus2);
        return stored < 0 ? 0.0 : stored;
    };
    const double sobl = taxable(num(b, "SOBCH"), SkidS, VychS);
    const double kobl = taxable(num(b, "KOBCH"), SkidK, VychK);
    const double mobl = taxable(num(b, "MOBCH"), SkidM, 0);
    b.fieldByName("SOBL").setAsFloat(sobl);
    b.fieldByName("KOBL").setAsFloat(kobl);
    b.fieldByName("MOBL").setAsFloat(mobl);
    b.post();
}

void TaxCalc::columnIsch()
{
    const long double p = rate();
    Table &b = m_db.TableBase;
    postBase();
    auto tax = [&](const char *from) {
        return static_cast<double>(R(static_cast<long double>(num(b, from)) / 100 * p));
    };
    const double sisch = tax("SOBL");
    const double kisch = tax("KOBL");
    const double misch = tax("MOBL");
    b.fieldByName("SISCH").setAsFloat(sisch);
    b.fieldByName("KISCH").setAsFloat(kisch);
    b.fieldByName("MISCH").setAsFloat(misch);
    b.post();
}

void TaxCalc::columnUd()
{
    Table &b = m_db.TableBase;
    postBase();
    const double sud = static_cast<double>(R(num(b, "SISCH")));
    const double kud = static_cast<double>(R(num(b, "KISCH")));
    const double mud = static_cast<double>(R(num(b, "MISCH")));
    b.fieldByName("SUD").setAsFloat(sud);
    b.fieldByName("KUD").setAsFloat(kud);
    b.fieldByName("MUD").setAsFloat(mud);
    b.post();
}

namespace {
/// Runs a step; a failure cancels what the step left being edited (every table back in
/// Browse) and goes to the sink. False when it failed.
template <class F>
bool reporting(Database &db, const TaxCalc::ErrorSink &onError, F &&step)
{
    const PendingMark before = db.markPending();
    try {
        step();
        return true;
    } catch (const DbError &e) {
        db.cancelPending(before);
        if (onError)
            onError(e);
        return false;
    }
}
} // namespace

bool TaxCalc::sumIncome(const ErrorSink &onError)
{
    const bool obch = reporting(m_db, onError, [&] { columnObch(); });
    return reporting(m_db, onError, [&] { columnObl(); }) && obch;
}

bool TaxCalc::sumTax(const ErrorSink &onError)
{
    const bool isch = reporting(m_db, onError, [&] { columnIsch(); });
    return reporting(m_db, onError, [&] { columnUd(); }) && isch;
}

bool TaxCalc::pageEnter(const ErrorSink &onError)
{
    if (!reporting(m_db, onError, [&] { MySumm(); }))
        return false;
    if (!autoCalc())
        return true;
    const bool income = sumIncome(onError);
    return sumTax(onError) && income;
}

} // namespace dv
