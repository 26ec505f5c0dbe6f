#include "editor/TaxCalc.h"

#include "certificate/TaxAmounts.h"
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
    return roundHalfEven(x);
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

    LineSums sums;
    Table &dohod = m_db.TableDohod;
    walkLines(dohod, [&] { sums.addIncome(dohod.fieldByName("KD").asString(), num(dohod, "SD"), num(dohod, "SS")); });
    Table &vychet = m_db.TableVychet;
    walkLines(vychet, [&] { sums.addDeduction(vychet.fieldByName("KOD").asString(), num(vychet, "SUM")); });
    const int s = int(TaxGroup::General), k = int(TaxGroup::K), m = int(TaxGroup::M);
    DohS = sums.income[s];
    DohK = sums.income[k];
    DohM = sums.income[m];
    SkidS = sums.discounts[s];
    SkidK = sums.discounts[k];
    SkidM = sums.discounts[m];
    VychS = sums.deductions[s];
    VychK = sums.deductions[k];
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
    const double sobl = taxableAmount(num(b, "SOBCH"), SkidS, VychS);
    const double kobl = taxableAmount(num(b, "KOBCH"), SkidK, VychK);
    const double mobl = taxableAmount(num(b, "MOBCH"), SkidM, 0);
    b.fieldByName("SOBL").setAsFloat(sobl);
    b.fieldByName("KOBL").setAsFloat(kobl);
    b.fieldByName("MOBL").setAsFloat(mobl);
    b.post();
}

void TaxCalc::columnIsch()
{
    const int p = rate();
    Table &b = m_db.TableBase;
    postBase();
    const double sisch = calculatedTax(num(b, "SOBL"), p);
    const double kisch = calculatedTax(num(b, "KOBL"), p);
    const double misch = calculatedTax(num(b, "MOBL"), p);
    b.fieldByName("SISCH").setAsFloat(sisch);
    b.fieldByName("KISCH").setAsFloat(kisch);
    b.fieldByName("MISCH").setAsFloat(misch);
    b.post();
}

void TaxCalc::columnUd()
{
    Table &b = m_db.TableBase;
    postBase();
    const double sud = withheldTax(num(b, "SISCH"));
    const double kud = withheldTax(num(b, "KISCH"));
    const double mud = withheldTax(num(b, "MISCH"));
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
