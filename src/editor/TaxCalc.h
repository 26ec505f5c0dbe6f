#pragma once

#include <functional>
#include <string>

namespace dv {

struct Database;
class DbError;

/// The tax amount calculation of the page "Налоги": the eight running sums over the current
/// certificate's lines and the four column steps that write the twelve amounts of base.dbf.
/// Works on the register's tables (TableBase's current row, the filtered line tables).
/// Differences and products are formed in extended precision; R rounds halves to even.
class TaxCalc
{
public:
    using ErrorSink = std::function<void(const DbError &)>;

    TaxCalc(Database &db, std::string settingsPath);
    void setSettingsPath(std::string path) { m_settingsPath = std::move(path); }

    // The running sums, kept between runs and overwritten by MySumm.
    double DohS = 0, DohK = 0, DohM = 0;
    double SkidS = 0, SkidK = 0, SkidM = 0;
    double VychS = 0, VychK = 0;

    /// Recomputes the eight sums; both line tables are left on their first line. Throws DbError;
    /// the sums are then not valid, and the column steps that use them refuse until a pass
    /// succeeds (they would write zeros or another certificate's amounts).
    void MySumm();
    bool sumsValid() const { return m_sumsValid; }
    /// The column steps (BtnObchClick, BtnOblClick, BtnIschClick, BtnUdClick). Throw DbError.
    void columnObch();
    void columnObl();
    void columnIsch();
    void columnUd();
    /// "Сумма дохода": общая, then облагаемая even when the first failed; errors go to the sink.
    /// False when a step failed.
    bool sumIncome(const ErrorSink &onError);
    /// "Сумма налога": исчисленная, then удержанная.
    bool sumTax(const ErrorSink &onError);
    /// The page entry (TabSheet4Enter): MySumm, then with "Calc" on both compound steps; a failed
    /// MySumm skips them, so the stored amounts stay as they were. False when a step failed.
    bool pageEnter(const ErrorSink &onError);

    /// "Perc" and "Calc" of section "Settings", read afresh.
    int rate() const;
    bool autoCalc() const;

    /// Round to the nearest whole number, halves to the even one.
    static long double R(long double x);

private:
    Database &m_db;
    std::string m_settingsPath;
    bool m_sumsValid = true;
    void postBase();
    void requireSums() const;
};

} // namespace dv
