#pragma once

#include <QDialog>

class QLineEdit;

namespace dv {

/// A simple desktop calculator, captioned "Калькулятор". Nothing reads its result.
class TCalculator : public QDialog
{
    Q_OBJECT
public:
    explicit TCalculator(QWidget *parent = nullptr);
    QString display() const;
    /// Feeds one key as the buttons would: digits, ".", "+", "-", "*", "/", "=", "C", "<".
    void press(QChar key);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QLineEdit *m_display = nullptr;
    long double m_acc = 0;
    QChar m_op;
    bool m_fresh = true;
    bool m_error = false;
    void apply();
};

/// Shows the calculator modally over parent.
void showCalculator(QWidget *parent);

} // namespace dv
