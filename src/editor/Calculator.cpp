#include "editor/Calculator.h"

#include "data/FieldCodec.h"
#include "data/NumberText.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace dv {

namespace {

/// The calculator shows numbers as every other window does: the regional decimal separator.
QString numberText(long double v)
{
    return QString::fromLatin1(numtext::shownGeneral(double(v)));
}

QChar separator() { return QLatin1Char(numtext::regionalSeparator()); }

} // namespace

TCalculator::TCalculator(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Калькулятор"));
    auto *box = new QVBoxLayout(this);
    m_display = new QLineEdit(QStringLiteral("0"), this);
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    m_display->setFocusPolicy(Qt::NoFocus);
    m_display->setObjectName(QStringLiteral("Display"));
    QFont f = m_display->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    m_display->setFont(f);
    box->addWidget(m_display);

    auto *grid = new QGridLayout;
    const char *rows[5][4] = {
        {"C", "<", "/", "*"}, {"7", "8", "9", "-"}, {"4", "5", "6", "+"}, {"1", "2", "3", "="},
        {"0", ".", "", ""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromLatin1(rows[r][c]);
            if (key.isEmpty())
                continue;
            auto *b = new QPushButton(key == QLatin1String(".") ? QString(separator()) : key, this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            b->setMinimumSize(40, 32);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key.at(0)); });
            if (key == QLatin1String("0"))
                grid->addWidget(b, r, c, 1, 2);
            else if (key == QLatin1String("."))
                grid->addWidget(b, r, 2);
            else if (key == QLatin1String("="))
                grid->addWidget(b, r, c, 2, 1);
            else
                grid->addWidget(b, r, c);
        }
    box->addLayout(grid);
    setFixedSize(sizeHint());
}

QString TCalculator::display() const { return m_display->text(); }

void TCalculator::apply()
{
    double shown = 0;
    const long double v = codec::parseText(m_display->text().toStdString(), shown) ? shown : 0;
    if (m_op.isNull())
        m_acc = v;
    else if (m_op == QLatin1Char('+'))
        m_acc += v;
    else if (m_op == QLatin1Char('-'))
        m_acc -= v;
    else if (m_op == QLatin1Char('*'))
        m_acc *= v;
    else if (m_op == QLatin1Char('/')) {
        if (v == 0) {
            m_error = true;
            m_display->setText(QStringLiteral("Ошибка"));
            return;
        }
        m_acc /= v;
    }
    if (!std::isfinite(double(m_acc))) {
        m_error = true;
        m_display->setText(QStringLiteral("Ошибка"));
        return;
    }
    m_display->setText(numberText(m_acc));
}

void TCalculator::press(QChar key)
{
    if (key == QLatin1Char('C') || (m_error && key != QLatin1Char('<'))) {
        m_acc = 0;
        m_op = QChar();
        m_fresh = true;
        m_error = false;
        m_display->setText(QStringLiteral("0"));
        if (key == QLatin1Char('C'))
            return;
    }
    if (m_error)
        return;
    QString t = m_display->text();
    if (key.isDigit()) {
        if (m_fresh || t == QLatin1String("0"))
            t.clear();
        m_fresh = false;
        if (t.size() < 18)
            m_display->setText(t + key);
        else
            m_display->setText(t);
    } else if (key == QLatin1Char('.') || key == QLatin1Char(',')) {
        if (m_fresh) {
            t = QStringLiteral("0");
            m_fresh = false;
        }
        if (!t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')))
            m_display->setText(t + separator());
    } else if (key == QLatin1Char('<')) {
        if (!m_fresh) {
            t.chop(1);
            m_display->setText(t.isEmpty() ? QStringLiteral("0") : t);
        }
    } else if (key == QLatin1Char('=')) {
        apply();
        m_op = QChar();
        m_fresh = true;
    } else if (QStringLiteral("+-*/").contains(key)) {
        if (!m_fresh || m_op.isNull())
            apply();
        m_op = key;
        m_fresh = true;
    }
}

void TCalculator::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        press(QLatin1Char('='));
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        press(QLatin1Char('<'));
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        press(QLatin1Char('C'));
        return;
    }
    const QString t = e->text();
    if (t.size() == 1 && QStringLiteral("0123456789.,+-*/=").contains(t.at(0))) {
        press(t.at(0));
        return;
    }
    QDialog::keyPressEvent(e);
}

void showCalculator(QWidget *parent)
{
    TCalculator calc(parent);
    calc.exec();
}

} // namespace dv
