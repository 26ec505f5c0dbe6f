// The layout of the certificate editor: tool bar, number box, the four pages and "ОК".
#include "editor/TFormSpravUi.h"

#include "data/Database.h"
#include "ui/DbCheckBox.h"
#include "ui/DbComboBox.h"
#include "ui/DbComboEdit.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "certificate/FieldKeys.h"
#include "ui/Icons.h"
#include "ui/KeyFilter.h"

#include "data/Codepage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

int charWidth(const QWidget *w) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')); }

/// A box about n characters wide.
void widthInChars(QWidget *w, int n)
{
    w->setMinimumWidth(n * charWidth(w) + 16);
}

ui::KeyFilter::Predicate predicateOf(KeySet set)
{
    if (set == KeySet::Any)
        return {};
    return [set](unsigned char c) { return keyAllowed(set, cp::unicodeOf1251(c)); };
}

/// A box bound to a field, with the field's key set (fieldKeySet) and capitals as typed where
/// the field takes them (fieldTypedInCapitals).
template <class Box>
Box *box(QWidget *parent, DataSource *source, const char *field)
{
    auto *b = new Box(source, field, parent);
    b->setObjectName(QString::fromLatin1(field));
    ui::KeyFilter::install(b, predicateOf(fieldKeySet(field)), fieldTypedInCapitals(field));
    return b;
}

/// A label with the box under it, in the cell (row, col) of a grid of label/box pairs.
QLabel *place(QGridLayout *g, int row, int col, int span, const QString &label, QWidget *w)
{
    auto *l = new QLabel(label);
    l->setBuddy(w);
    g->addWidget(l, 2 * row, col, 1, span, Qt::AlignBottom);
    g->addWidget(w, 2 * row + 1, col, 1, span);
    return l;
}

/// Small pictures of the tool buttons that the style has none for.
QIcon calculatorIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(2, 0, 11, 15);
    p.setBrush(QColor(170, 210, 170));
    p.drawRect(4, 2, 7, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(4 + c * 3, 7 + r * 3, 2, 2);
    return QIcon(pm);
}

QIcon boardIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 110));
    p.setBrush(QColor(255, 255, 235));
    p.drawRect(0, 1, 15, 13);
    p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
    p.drawText(QRect(0, 1, 16, 14), Qt::AlignCenter, QString(QChar(0x03A3)));   // Σ
    return QIcon(pm);
}

QToolButton *toolButton(QWidget *parent, const char *name, const char *hint, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(u(hint));
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QFrame *separator(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QPushButton *taxButton(QWidget *parent, const char *name, const char *caption, bool bold)
{
    auto *b = new QPushButton(u(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(u("Расчитать по колонке"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    if (bold) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

QLabel *heading(const char *text)
{
    auto *l = new QLabel(u(text));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

void TFormSprav::buildToolBar()
{
    Ui &w = *m_ui;
    QStyle *st = style();
    w.btnFirst = toolButton(this, "BtnFirst", "Первый", st->standardIcon(QStyle::SP_MediaSkipBackward));
    w.btnPrev = toolButton(this, "BtnPrev", "Предыдущий - PageUp", st->standardIcon(QStyle::SP_MediaSeekBackward));
    w.btnNext = toolButton(this, "BtnNext", "Следующий - PageDown", st->standardIcon(QStyle::SP_MediaSeekForward));
    w.btnLast = toolButton(this, "BtnLast", "Последний", st->standardIcon(QStyle::SP_MediaSkipForward));

    w.editFind = new QLineEdit(this);
    w.editFind->setObjectName(QStringLiteral("EditFind"));
    w.editFind->setToolTip(u("Поиск по фамилии"));
    w.editFind->setFocusPolicy(Qt::ClickFocus);    // not a tab stop
    w.editFind->setMaxLength(30);                  // LNAME
    w.editFind->addAction(ui::searchIcon(), QLineEdit::LeadingPosition);
    widthInChars(w.editFind, 14);
    ui::KeyFilter::install(w.editFind, {}, true);
    w.btnFind = toolButton(this, "BtnFind", "Найти", ui::searchIcon());
    w.btnDef = toolButton(this, "BtnDef", "Сохранить по умолчанию", st->standardIcon(QStyle::SP_DialogSaveButton));
    w.btnCalc = toolButton(this, "BtnCalc", "Калькулятор - F3", calculatorIcon());
    w.btnTbl = toolButton(this, "BtnTbl", "Табло - F4", boardIcon());

    auto *bar = new QHBoxLayout;
    bar->setSpacing(1);
    for (QToolButton *b : {w.btnFirst, w.btnPrev, w.btnNext, w.btnLast})
        bar->addWidget(b);
    bar->addWidget(separator(this));
    bar->addWidget(w.editFind);
    bar->addWidget(w.btnFind);
    bar->addWidget(separator(this));
    bar->addWidget(w.btnDef);
    bar->addWidget(w.btnCalc);
    bar->addWidget(w.btnTbl);
    bar->addStretch(1);
    static_cast<QBoxLayout *>(layout())->addLayout(bar);

    connect(w.btnFirst, &QToolButton::clicked, this, &TFormSprav::BtnFirstClick);
    connect(w.btnPrev, &QToolButton::clicked, this, &TFormSprav::BtnPrevClick);
    connect(w.btnNext, &QToolButton::clicked, this, &TFormSprav::BtnNextClick);
    connect(w.btnLast, &QToolButton::clicked, this, &TFormSprav::BtnLastClick);
    connect(w.editFind, &QLineEdit::textChanged, this, &TFormSprav::EditFindChange);
    connect(w.btnFind, &QToolButton::clicked, this, &TFormSprav::EditFindChange);
    connect(w.btnDef, &QToolButton::clicked, this, &TFormSprav::BtnDefClick);
    connect(w.btnCalc, &QToolButton::clicked, this, &TFormSprav::BtnCalcClick);
    connect(w.btnTbl, &QToolButton::clicked, this, &TFormSprav::BtnTblClick);
}

void TFormSprav::buildPageRecipient()
{
    Ui &w = *m_ui;
    DataSource *s = &m_db.SourceBase;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *g = new QGridLayout(page);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(1);

    w.inn = box<ui::DbEdit>(page, s, "INN");
    w.lname = box<ui::DbEdit>(page, s, "LNAME");
    w.fname = box<ui::DbEdit>(page, s, "FNAME");
    w.sname = box<ui::DbEdit>(page, s, "SNAME");
    w.gni = box<ui::DbEdit>(page, s, "GNI");
    w.docum = box<ui::DbComboEdit>(page, s, "DOCUM");
    w.seria = box<ui::DbEdit>(page, s, "SERIA");
    w.dr = new ui::DbDateEdit(s, "DR", page);
    w.dr->setObjectName(QStringLiteral("DR"));
    w.country = box<ui::DbEdit>(page, s, "COUNTRY");
    w.index = box<ui::DbEdit>(page, s, "INDEX");
    w.region = box<ui::DbComboEdit>(page, s, "REGION");
    w.rayon = box<ui::DbComboEdit>(page, s, "RAYON");
    w.gorod = box<ui::DbComboEdit>(page, s, "GOROD");
    w.punkt = box<ui::DbComboEdit>(page, s, "PUNKT");
    w.street = box<ui::DbComboEdit>(page, s, "STREET");
    w.dom = box<ui::DbEdit>(page, s, "DOM");
    w.korpus = box<ui::DbEdit>(page, s, "KORPUS");
    w.kvart = box<ui::DbEdit>(page, s, "KVART");
    const QStringList oneTwo{QStringLiteral("1"), QStringLiteral("2")};
    w.status = new ui::DbComboBox(oneTwo, s, "STATUS", page);
    w.status->setObjectName(QStringLiteral("STATUS"));
    w.mesto = new ui::DbComboBox(oneTwo, s, "MESTO", page);
    w.mesto->setObjectName(QStringLiteral("MESTO"));

    // Six columns; rows read in the tab order.
    place(g, 0, 0, 2, u("ИНН"), w.inn);
    place(g, 0, 2, 4, u("Фамилия"), w.lname);
    place(g, 1, 0, 2, u("Имя"), w.fname);
    place(g, 1, 2, 2, u("Отчество"), w.sname);
    place(g, 1, 4, 2, u("Код ГНИ"), w.gni);
    place(g, 2, 0, 2, u("Код документа"), w.docum);
    place(g, 2, 2, 2, u("Серия, номер документа"), w.seria);
    place(g, 2, 4, 2, u("Дата рождения"), w.dr);
    place(g, 3, 0, 2, u("Код страны"), w.country);
    place(g, 3, 2, 2, u("Индекс"), w.index);
    place(g, 3, 4, 2, u("Код региона"), w.region);
    place(g, 4, 0, 3, u("Район"), w.rayon);
    place(g, 4, 3, 3, u("Город"), w.gorod);
    place(g, 5, 0, 3, u("Населенный пункт"), w.punkt);
    place(g, 5, 3, 3, u("Улица"), w.street);
    place(g, 6, 0, 2, u("Дом"), w.dom);
    place(g, 6, 2, 2, u("Корпус"), w.korpus);
    place(g, 6, 4, 2, u("Квартира"), w.kvart);
    place(g, 7, 0, 3, u("Статус \n(1-резидент, 2-нерезидент)"), w.status);
    place(g, 7, 3, 3, u("Место работы\n(1-основное, 2-неосновное)"), w.mesto);
    for (int c = 0; c < 6; ++c)
        g->setColumnStretch(c, 1);
    g->setRowStretch(16, 1);

    QWidget *order[] = {w.inn, w.lname, w.fname, w.sname, w.gni, w.docum, w.seria, w.dr,
                        w.country, w.index, w.region, w.rayon, w.gorod, w.punkt, w.street,
                        w.dom, w.korpus, w.kvart, w.status, w.mesto};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_pages->addTab(page, u("Получатель"));
}

void TFormSprav::buildPageIncome()
{
    Ui &w = *m_ui;
    DataSource *s = &m_db.SourceBase;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);

    auto *period = new QGroupBox(u("Налогооблагаемый период"), page);
    auto *ph = new QHBoxLayout(period);
    ph->setContentsMargins(6, 2, 6, 2);
    for (int m = 0; m < 12; ++m) {
        const std::string field = "P" + std::to_string(m + 1);
        w.months[size_t(m)] = new ui::DbCheckBox(QString::number(m + 1), s, field, period);
        w.months[size_t(m)]->setObjectName(QString::fromStdString(field));
        ph->addWidget(w.months[size_t(m)]);
    }
    ph->addStretch(1);
    v->addWidget(period);

    w.gridDohod = new ui::DbGrid(page);
    w.gridDohod->setObjectName(QStringLiteral("GridDohod"));
    w.gridDohod->setEditable(true);
    w.gridDohod->setSource(&m_db.SourceDohod, {{"KD", u("Код дохода"), 78},
                                               {"SD", u("Сумма дохода"), 120},
                                               {"KS", u("Код скидки"), 78},
                                               {"SS", u("Сумма скидки (расхода)"), 150}});
    for (int c : {0, 2}) {
        w.gridDohod->setEllipsisColumn(c);
        const char *field = c == 0 ? "KD" : "KS";
        w.gridDohod->setColumnKeyFilter(c, predicateOf(fieldKeySet(field)), fieldTypedInCapitals(field));
    }
    v->addWidget(w.gridDohod, 1);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(1);
    const char *names[12] = {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
                             "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    for (int m = 0; m < 12; ++m) {
        const std::string field = "SD" + std::to_string(m + 1);
        auto *b = new ui::DbEdit(s, field, page);
        b->setObjectName(QString::fromStdString(field));
        b->setAlignment(Qt::AlignRight);
        ui::KeyFilter::install(b, {}, fieldTypedInCapitals(field));
        w.sd[size_t(m)] = b;
        place(g, m / 6, m % 6, 1, u(names[m]), b);
    }
    v->addLayout(g);

    QWidget *prev = w.months[11];
    for (int m = 1; m < 12; ++m)
        setTabOrder(w.months[size_t(m - 1)], w.months[size_t(m)]);
    setTabOrder(prev, w.gridDohod);
    setTabOrder(w.gridDohod, w.sd[0]);
    for (int m = 1; m < 12; ++m)
        setTabOrder(w.sd[size_t(m - 1)], w.sd[size_t(m)]);
    m_pages->addTab(page, u("Доходы"));
}

void TFormSprav::buildPageDeduction()
{
    Ui &w = *m_ui;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    w.gridVychet = new ui::DbGrid(page);
    w.gridVychet->setObjectName(QStringLiteral("GridVychet"));
    w.gridVychet->setEditable(true);
    w.gridVychet->setSource(&m_db.SourceVychet, {{"KOD", u("Код"), 60}, {"SUM", u("Сумма"), 150}});
    w.gridVychet->setEllipsisColumn(0);
    w.gridVychet->setColumnKeyFilter(0, predicateOf(fieldKeySet("KOD")), fieldTypedInCapitals("KOD"));
    v->addWidget(w.gridVychet, 1);
    v->addWidget(new QLabel(u("Наименование и адрес объекта, по которому произведен вычет по новому\n"
                              "строительству или приобретению жилья"), page));
    w.naim = box<ui::DbEdit>(page, &m_db.SourceBase, "NAIM");
    v->addWidget(w.naim);
    setTabOrder(w.gridVychet, w.naim);
    m_pages->addTab(page, u("Вычеты"));
}

void TFormSprav::buildPageTax()
{
    Ui &w = *m_ui;
    DataSource *s = &m_db.SourceBase;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto *g = new QGridLayout(page);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(2);

    w.btnDoh = taxButton(page, "BtnDoh", "Сумма дохода", true);
    w.btnNal = taxButton(page, "BtnNal", "Сумма налога", true);
    w.btnObch = taxButton(page, "BtnObch", "общая", false);
    w.btnObl = taxButton(page, "BtnObl", "облагаемая", false);
    w.btnIsch = taxButton(page, "BtnIsch", "исчисленная", false);
    w.btnUd = taxButton(page, "BtnUd", "удержанная", false);
    g->addWidget(w.btnDoh, 0, 0, 1, 2);
    g->addWidget(w.btnNal, 0, 2, 1, 2);
    g->addWidget(w.btnObch, 1, 0);
    g->addWidget(w.btnObl, 1, 1);
    g->addWidget(w.btnIsch, 1, 2);
    g->addWidget(w.btnUd, 1, 3);

    const char *rows[3] = {"Совокупный годовой доход", "Сумма коэффициентов и надбавок",
                           "Материальная выгода по вкладам в банках и страховым выплатам"};
    const char *groups[3] = {"S", "K", "M"};
    const char *parts[4] = {"OBCH", "OBL", "ISCH", "UD"};
    for (int r = 0; r < 3; ++r) {
        g->addWidget(heading(rows[r]), 2 + 2 * r, 0, 1, 4);
        for (int c = 0; c < 4; ++c) {
            const std::string field = std::string(groups[r]) + parts[c];
            auto *b = box<ui::DbEdit>(page, s, field.c_str());
            b->setAlignment(Qt::AlignRight);
            w.tax[size_t(4 * r + c)] = b;
            g->addWidget(b, 3 + 2 * r, c);
        }
    }
    w.sn = box<ui::DbEdit>(page, s, "SN");
    w.sv = box<ui::DbEdit>(page, s, "SV");
    w.ds = new ui::DbDateEdit(s, "DS", page);
    w.ds->setObjectName(QStringLiteral("DS"));
    for (ui::DbEdit *b : {w.sn, w.sv})
        b->setAlignment(Qt::AlignRight);
    auto lower = [&](int row, const char *text, QWidget *b) {
        auto *l = new QLabel(u(text), page);
        l->setBuddy(b);
        l->setWordWrap(true);
        g->addWidget(l, row, 0, 1, 3);
        g->addWidget(b, row, 3);
    };
    g->setRowMinimumHeight(8, 6);
    lower(9, "Сумма налога, переданная на взыскание в налоговый орган", w.sn);
    lower(10, "Сумма возврата налога по перерасчету с доходов отчет. года", w.sv);
    lower(11, "Дата составления", w.ds);
    g->setRowStretch(12, 1);
    for (int c = 0; c < 4; ++c)
        g->setColumnStretch(c, 1);

    QWidget *prev = w.tax[0];
    for (size_t i = 1; i < 12; ++i) {
        setTabOrder(prev, w.tax[i]);
        prev = w.tax[i];
    }
    setTabOrder(prev, w.sn);
    setTabOrder(w.sn, w.sv);
    setTabOrder(w.sv, w.ds);

    connect(w.btnObch, &QPushButton::clicked, this, [this] { changing([this] { m_tax.columnObch(); }); });
    connect(w.btnObl, &QPushButton::clicked, this, [this] { changing([this] { m_tax.columnObl(); }); });
    connect(w.btnIsch, &QPushButton::clicked, this, [this] { changing([this] { m_tax.columnIsch(); }); });
    connect(w.btnUd, &QPushButton::clicked, this, [this] { changing([this] { m_tax.columnUd(); }); });
    // The steps post the row first, which takes a pending typed value from its box.
    connect(w.btnDoh, &QPushButton::clicked, this, [this] { m_tax.sumIncome(showEngineError); });
    connect(w.btnNal, &QPushButton::clicked, this, [this] { m_tax.sumTax(showEngineError); });
    m_pages->addTab(page, u("Налоги"));
}

} // namespace dv
