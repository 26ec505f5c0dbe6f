#include "app/TFormAbout.h"
#include "ui/ShownAgain.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace dv {

namespace {

/// Hands a clicked address to the desktop.
class LinkClicks : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            const QUrl target = o->property("target").toUrl();
            if (target.isValid())
                QDesktopServices::openUrl(target);
            return true;
        }
        return false;
    }
};

} // namespace

QString TFormAbout::mailAddress()
{
    return QStringLiteral("support@dorvesta.example");
}

QString TFormAbout::webAddress()
{
    return QStringLiteral("https://dorvesta.example/");
}

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    ui::keepPlacementWhenShownAgain(this);
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);

    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/dorvesta.png")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *name = new QLabel(QStringLiteral("<b>Дорвеста 2.0</b>"), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    name->setFont(big);
    auto *about = new QLabel(QStringLiteral("Справки о доходах физических лиц:\n"
                                            "реестр, проверка, файл для налоговой инспекции,\n"
                                            "печать справок и реестра."),
                             this);
    auto *clicks = new LinkClicks(this);
    m_mail = new QLabel(mailAddress(), this);
    m_web = new QLabel(webAddress(), this);
    for (auto [label, url] : {std::pair{m_mail, QUrl(QStringLiteral("mailto:") + mailAddress())},
                              std::pair{m_web, QUrl(webAddress())}}) {
        label->setStyleSheet(QStringLiteral("color: #000080;"));
        label->setCursor(Qt::PointingHandCursor);
        label->setProperty("target", url);
        label->installEventFilter(clicks);
    }
    m_mail->setObjectName(QStringLiteral("LabelMail"));
    m_web->setObjectName(QStringLiteral("LabelWeb"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Электронная почта:"), this), 0, 0);
    grid->addWidget(m_mail, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Сайт:"), this), 1, 0);
    grid->addWidget(m_web, 1, 1);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(about);
    text->addSpacing(8);
    text->addLayout(grid);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(text, 1);

    auto *ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addSpacing(6);
    lay->addLayout(buttons);
    setFixedSize(sizeHint());
}

} // namespace dv
