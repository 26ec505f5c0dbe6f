#include "ui/SpinBox.h"

#include "ui/Beep.h"

#include <QApplication>
#include <QLineEdit>

namespace dv::ui {

SpinBox::SpinBox(int minimum, int maximum, int maxChars, QWidget *parent)
    : QSpinBox(parent), m_maxChars(maxChars)
{
    setRange(minimum, maximum);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccelerated(false);
    if (maxChars > 0)
        lineEdit()->setMaxLength(maxChars);
}

QValidator::State SpinBox::validate(QString &input, int &) const
{
    if (m_maxChars > 0 && input.size() > m_maxChars)
        return QValidator::Invalid;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isDigit())
            continue;
        if (i == 0 && c == QLatin1Char('-') && minimum() < 0)
            continue;
        beep();
        return QValidator::Invalid;
    }
    // Out-of-range and empty texts may stand while typing; leaving the box puts them right.
    return QValidator::Acceptable;
}

int SpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return minimum();
    return int(qBound(qlonglong(minimum()), v, qlonglong(maximum())));
}

void SpinBox::fixup(QString &input) const
{
    input = QString::number(valueFromText(input));
}

int SpinBox::currentValue() const
{
    return valueFromText(lineEdit()->text());
}

void SpinBox::focusOutEvent(QFocusEvent *e)
{
    const int v = currentValue();
    QSpinBox::focusOutEvent(e);
    setValue(v);
    lineEdit()->setText(QString::number(v));
}

} // namespace dv::ui
