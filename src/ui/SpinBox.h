// A spin box of whole numbers as the settings window needs it.
#pragma once

#include <QSpinBox>

namespace dv::ui {

/// Whole numbers between two limits, at most maxChars characters typed. Any run of digits may
/// stand in the box while it is edited; when the box is left (or read), a value outside the
/// limits is replaced by the nearest limit, and a box whose text is not a number reads as the
/// lower limit.
class SpinBox : public QSpinBox
{
    Q_OBJECT
public:
    SpinBox(int minimum, int maximum, int maxChars = 0, QWidget *parent = nullptr);

    /// The value the box stands for now (text clamped, non-number as the lower limit).
    int currentValue() const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int m_maxChars;
};

} // namespace dv::ui
