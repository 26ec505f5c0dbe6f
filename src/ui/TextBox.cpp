#include "ui/TextBox.h"

#include "ui/Beep.h"
#include "ui/Text.h"

namespace dv::ui {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    m_filter = KeyFilter::install(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString fitting;
        for (QChar ch : text)
            if (fitsCp1251(ch))
                fitting.append(ch);
        if (fitting.size() == text.size())
            return;
        beep();
        const int pos = cursorPosition() - int(text.size() - fitting.size());
        setText(fitting);
        setCursorPosition(qMax(0, pos));
    });
}

std::string TextBox::text1251() const
{
    return fromQLossy(text());
}

void TextBox::setText1251(const std::string &cp1251)
{
    setText(toQ(cp1251));
    setCursorPosition(0);
}

} // namespace dv::ui
