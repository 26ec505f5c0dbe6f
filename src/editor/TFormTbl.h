#pragma once

#include <QPoint>

#include <optional>

#include <QDialog>

class QLabel;

namespace dv {

struct Database;

/// The five control totals of the current certificate.
struct BoardTotals
{
    double income = 0;      ///< SD over the income lines
    double discount = 0;    ///< SS over the income lines
    double months = 0;      ///< SD1 + ... + SD12
    double deduction = 0;   ///< SUM over the deduction lines
    double column = 0;      ///< SOBCH + KOBCH + MOBCH
};

/// Posts the three tables when pending and sums; both line tables stay on their current line.
BoardTotals computeBoardTotals(Database &db);

/// A number in general format: at most 15 significant digits, no trailing zeros, no thousands
/// separators, the locale's decimal separator.
QString generalNumber(double value);

/// The totals board "Табло": a small always-on-top tool window, refreshed on activation.
/// Its position lives in section "FormTbl" of the form-placement store.
class TFormTbl : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTbl(Database &db, QWidget *parent = nullptr);
    ~TFormTbl() override;

    /// Refreshes the five values (FormActivate). Engine errors are shown and leave the values.
    void FormActivate();
    /// The value label of row 0..4, for tests.
    QLabel *valueLabel(int row) const { return m_values[row]; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    /// The position the placement store keeps (the frame's corner), moved where needed so that
    /// a board of that outer size lies wholly on a screen.
    static std::optional<QPoint> storedFramePosition(const QSize &outer);

    Database &m_db;
    QLabel *m_values[5] = {};
};

} // namespace dv
