#include "app/TFormNastr.h"

#include "ui/Dialogs.h"
#include "ui/ShownAgain.h"
#include "ui/HelpViewer.h"
#include "data/IniFile.h"
#include "ui/KeyFilter.h"
#include "ui/SpinBox.h"
#include "ui/Text.h"
#include "ui/TextBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dv {

namespace {

const char kSettings[] = "Settings";
const char kSystem[] = "System";

QLabel *label(const char *utf8, QWidget *buddy)
{
    auto *l = new QLabel(QString::fromUtf8(utf8));
    l->setBuddy(buddy);
    return l;
}

QCheckBox *checkBox(const char *name, const QString &text)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

/// Families that stand in for a Windows font with the same metrics.
bool metricTwin(const QString &name, const QString &family)
{
    if (name.startsWith(QStringLiteral("Arial")))
        return family == QStringLiteral("Liberation Sans") || family == QStringLiteral("Arimo");
    if (name.startsWith(QStringLiteral("Times New Roman")))
        return family == QStringLiteral("Liberation Serif") || family == QStringLiteral("Tinos");
    return false;
}

const QStringList &fourFonts()
{
    static const QStringList names = {QStringLiteral("Arial"), QStringLiteral("Arial Cyr"),
                                      QStringLiteral("Times New Roman"),
                                      QStringLiteral("Times New Roman Cyr")};
    return names;
}

} // namespace

TFormNastr::TFormNastr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNastr"));
    ui::keepPlacementWhenShownAgain(this);
    setWindowTitle(QStringLiteral("Общие сведения"));
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    m_printerFonts = &TFormNastr::systemPrinterFonts;

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 70px; }"));
    m_pages->tabBar()->setMouseTracking(true);
    m_pages->addTab(buildSource(), QStringLiteral("Источник"));
    m_pages->addTab(buildOther(), QStringLiteral("Другие"));

    auto *ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    lay->addLayout(buttons);
    ui::installHelpKey(this, 40);
}

TFormNastr::~TFormNastr() = default;

ui::TextBox *TFormNastr::text(const char *name, bool upperCase, bool digits)
{
    auto *t = new ui::TextBox;
    t->setObjectName(QString::fromLatin1(name));
    t->setUpperCase(upperCase);
    if (digits)
        t->setKeyPredicate(ui::KeyFilter::isDigit);
    return t;
}

QWidget *TFormNastr::buildSource()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *lay = new QVBoxLayout(page);

    auto *source = new QGroupBox(QStringLiteral(" Источник выплаты "));
    auto *g = new QGridLayout(source);
    m_inn = text("EditINN", true, true);
    m_phone = text("EditPhone");
    g->addWidget(label("ИНН", m_inn), 0, 0);
    g->addWidget(m_inn, 0, 1);
    g->addWidget(label("Контактный телефон", m_phone), 0, 2);
    g->addWidget(m_phone, 0, 3);
    m_ul = new QRadioButton(QStringLiteral("Юридическое лицо"));
    m_ul->setObjectName(QStringLiteral("RadioUL"));
    m_fl = new QRadioButton(QStringLiteral("Физическое лицо"));
    m_fl->setObjectName(QStringLiteral("RadioFL"));
    m_kind = new QButtonGroup(this);
    m_kind->addButton(m_ul);
    m_kind->addButton(m_fl);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_ul);
    kinds->addWidget(m_fl);
    kinds->addStretch(1);
    g->addLayout(kinds, 1, 0, 1, 4);
    m_company = text("EditCompany");
    m_kod = text("EditKod");
    g->addWidget(label("Наименование предприятия, организации", m_company), 2, 0, 1, 4);
    g->addWidget(m_company, 3, 0, 1, 4);
    g->addWidget(label("Код постановки", m_kod), 4, 0);
    g->addWidget(m_kod, 4, 1);
    m_lname = text("EditLName");
    m_fname = text("EditFName");
    m_sname = text("EditSName");
    auto *names = new QGridLayout;
    names->addWidget(label("Фамилия", m_lname), 0, 0);
    names->addWidget(label("Имя", m_fname), 0, 1);
    names->addWidget(label("Отчество", m_sname), 0, 2);
    names->addWidget(m_lname, 1, 0);
    names->addWidget(m_fname, 1, 1);
    names->addWidget(m_sname, 1, 2);
    g->addLayout(names, 5, 0, 1, 4);
    lay->addWidget(source);

    auto *sender = new QGroupBox(QStringLiteral(" Отправитель"));
    auto *sl = new QHBoxLayout(sender);
    m_fio = text("EditFIO");
    sl->addWidget(label("ФИО отправителя", m_fio));
    sl->addWidget(m_fio, 1);
    lay->addWidget(sender);

    auto *heads = new QGroupBox(QStringLiteral("Фамилия, имя, отчество"));
    auto *hl = new QGridLayout(heads);
    m_chief = text("EditChief", false);
    m_acc = text("EditAcc", false);
    hl->addWidget(label("Руководитель", m_chief), 0, 0);
    hl->addWidget(m_chief, 0, 1);
    hl->addWidget(label("Главный бухгалтер", m_acc), 1, 0);
    hl->addWidget(m_acc, 1, 1);
    lay->addWidget(heads);
    lay->addStretch(1);

    m_ul->setChecked(true);
    RadioButtonClick();
    connect(m_ul, &QRadioButton::toggled, this, &TFormNastr::RadioButtonClick);
    connect(m_fl, &QRadioButton::toggled, this, &TFormNastr::RadioButtonClick);
    return page;
}

QWidget *TFormNastr::buildOther()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *lay = new QVBoxLayout(page);

    auto *top = new QGridLayout;
    m_gni = text("EditGNI");
    m_year = text("EditYear", true, true);
    top->addWidget(label("Код ГНИ", m_gni), 0, 0);
    top->addWidget(m_gni, 0, 1);
    top->addWidget(label("Отчетный год", m_year), 0, 2);
    top->addWidget(m_year, 0, 3);
    lay->addLayout(top);

    auto *number = new QGroupBox(QStringLiteral(" № файла, реестра в отчетном году "));
    auto *nl = new QHBoxLayout(number);
    m_nfileA = checkBox("CheckNFileA", QStringLiteral("Автоматически"));
    m_nfile = new ui::SpinBox(1, 99, 2);
    m_nfile->setObjectName(QStringLiteral("SpinNFile"));
    nl->addWidget(m_nfileA);
    nl->addStretch(1);
    nl->addWidget(label("№ файла, реестра", m_nfile));
    nl->addWidget(m_nfile);
    lay->addWidget(number);

    auto *fontBox = new QGroupBox(QStringLiteral("Шрифт для печати"));
    auto *fl = new QHBoxLayout(fontBox);
    m_font = new QComboBox;
    m_font->setObjectName(QStringLiteral("ComboFont"));
    m_font->setEditable(false);
    m_font->setMinimumContentsLength(20);
    fl->addWidget(m_font);
    fl->addStretch(1);
    lay->addWidget(fontBox);

    auto *autosave = new QGroupBox(QStringLiteral("Автосохранение данных"));
    auto *al = new QHBoxLayout(autosave);
    m_timerOn = checkBox("CheckTimer", QStringLiteral("Включить"));
    m_timerInt = new ui::SpinBox(1, 60, 2);
    m_timerInt->setObjectName(QStringLiteral("SpinTimerInt"));
    al->addWidget(m_timerOn);
    al->addStretch(1);
    al->addWidget(label("Сохранять каждые", m_timerInt));
    al->addWidget(m_timerInt);
    al->addWidget(new QLabel(QStringLiteral("мин.")));
    lay->addWidget(autosave);

    m_check = checkBox("CheckCheck", QStringLiteral("Проверка данных (рекомендуется)"));
    m_ank = checkBox("CheckAnk", QStringLiteral("Формировать анкетные данные, если введен ИНН физ. лица"));
    m_calc = checkBox("CheckCalc", QStringLiteral("Расчитывать суммы при перемещении на страницу \"Налоги\""));
    lay->addWidget(m_check);
    lay->addWidget(m_ank);
    lay->addWidget(m_calc);

    auto *pl = new QHBoxLayout;
    m_perc = new ui::SpinBox(0, 100, 3);
    m_perc->setObjectName(QStringLiteral("SpinPerc"));
    pl->addWidget(label("Процент ПН для расчета исчисленных сумм", m_perc));
    pl->addWidget(m_perc);
    pl->addStretch(1);
    lay->addLayout(pl);
    lay->addStretch(1);

    connect(m_nfileA, &QCheckBox::toggled, this, &TFormNastr::enableSpins);
    connect(m_timerOn, &QCheckBox::toggled, this, &TFormNastr::enableSpins);
    // Only the user's clicks ask (clicked is not sent when the window sets a box).
    for (QCheckBox *c : {m_check, m_ank, m_calc})
        connect(c, &QCheckBox::clicked, this, &TFormNastr::CheckBoxClick);
    return page;
}

QStringList TFormNastr::systemPrinterFonts()
{
    QStringList fonts = QFontDatabase::families();
    for (const QString &name : fourFonts()) {
        if (fonts.contains(name))
            continue;
        QFont f(name);
        f.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
        const QString family = QFontInfo(f).family();
        if (family == name || metricTwin(name, family))
            fonts << name;
    }
    return fonts;
}

QStringList TFormNastr::fontChoices(const QStringList &printerFonts)
{
    QStringList out;
    for (const QString &f : printerFonts)
        if (fourFonts().contains(f) && !out.contains(f))
            out << f;
    out.sort();
    return out;
}

void TFormNastr::RadioButtonClick()
{
    const bool natural = m_fl->isChecked();
    const bool legal = m_ul->isChecked();
    if (!natural && !legal)
        return;
    m_company->setEnabled(legal);
    m_kod->setEnabled(legal);
    m_lname->setEnabled(natural);
    m_fname->setEnabled(natural);
    m_sname->setEnabled(natural);
}

void TFormNastr::CheckBoxClick()
{
    if (m_check->isChecked())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Уверены, что хотите отключить проверку ?"), true))
        m_check->setChecked(true);
}

void TFormNastr::enableSpins()
{
    m_nfile->setEnabled(!m_nfileA->isChecked());
    m_timerInt->setEnabled(m_timerOn->isChecked());
}

void TFormNastr::showEvent(QShowEvent *e)
{
    FormShow();
    QDialog::showEvent(e);
}

void TFormNastr::FormShow()
{
    // 1. The font list.
    m_font->clear();
    m_font->addItems(fontChoices(m_printerFonts ? m_printerFonts() : QStringList()));

    // 2. Every control from its key.
    const IniFile ini(m_settingsPath ? m_settingsPath() : std::string("Dorvesta.ini"));
    auto str = [&](const char *key) { return ini.readString(kSettings, key, ""); };
    m_inn->setText1251(str("INN"));
    m_phone->setText1251(str("Phone"));
    m_company->setText1251(str("Company"));
    m_kod->setText1251(str("Kod"));
    m_lname->setText1251(str("LName"));
    m_fname->setText1251(str("FName"));
    m_sname->setText1251(str("SName"));
    m_fio->setText1251(str("FIO"));
    m_chief->setText1251(str("Chief"));
    m_acc->setText1251(str("Acc"));
    m_gni->setText1251(str("GNI"));
    m_year->setText1251(ini.readString(kSettings, "Year", "2000"));

    const bool fl = ini.readBool(kSettings, "FL", false);
    const bool ul = ini.readBool(kSettings, "UL", true);
    if (fl) {
        m_fl->setChecked(true);
    } else if (ul) {
        m_ul->setChecked(true);
    } else {
        m_kind->setExclusive(false);
        m_ul->setChecked(false);
        m_fl->setChecked(false);
        m_kind->setExclusive(true);
    }
    RadioButtonClick();

    m_nfileA->setChecked(ini.readBool(kSettings, "NFileA", true));
    m_nfile->setValue(ini.readInteger(kSettings, "NFile", 0));
    m_timerOn->setChecked(ini.readBool(kSettings, "Timer", false));
    m_timerInt->setValue(ini.readInteger(kSettings, "TimerInt", 10));
    m_calc->setChecked(ini.readBool(kSettings, "Calc", false));
    m_perc->setValue(ini.readInteger(kSettings, "Perc", 12));
    m_check->setChecked(ini.readBool(kSystem, "Check", true));
    m_ank->setChecked(ini.readBool(kSystem, "Ank", false));

    // 3. The first font, then the one the file names.
    m_fontRead = ini.readString(kSettings, "Font", "");
    m_font->setCurrentIndex(m_font->count() > 0 ? 0 : -1);
    const int named = m_font->findText(ui::toQ(m_fontRead));
    if (named >= 0)
        m_font->setCurrentIndex(named);

    // 4. The number boxes enabled as their check boxes say; the first page shown.
    enableSpins();
    m_pages->setCurrentIndex(0);
    // The first box takes what is typed at once, not the tab bar.
    m_inn->setFocus(Qt::OtherFocusReason);
}

bool TFormNastr::FormClose()
{
    const std::string path = m_settingsPath ? m_settingsPath() : std::string("Dorvesta.ini");
    try {
        IniFile ini(path);
        auto put = [&](const char *key, const ui::TextBox *box) {
            ini.writeString(kSettings, key, box->text1251());
        };
        put("INN", m_inn);
        put("Phone", m_phone);
        ini.writeBool(kSettings, "UL", m_ul->isChecked());
        ini.writeBool(kSettings, "FL", m_fl->isChecked());
        put("Company", m_company);
        put("Kod", m_kod);
        put("LName", m_lname);
        put("FName", m_fname);
        put("SName", m_sname);
        put("FIO", m_fio);
        put("Chief", m_chief);
        put("Acc", m_acc);
        put("GNI", m_gni);
        put("Year", m_year);
        ini.writeBool(kSettings, "NFileA", m_nfileA->isChecked());
        ini.writeInteger(kSettings, "NFile", m_nfile->currentValue());
        ini.writeBool(kSettings, "Timer", m_timerOn->isChecked());
        ini.writeInteger(kSettings, "TimerInt", m_timerInt->currentValue());
        ini.writeBool(kSettings, "Calc", m_calc->isChecked());
        ini.writeInteger(kSettings, "Perc", m_perc->currentValue());
        // An empty list offers nothing to choose: the font named before stays.
        ini.writeString(kSettings, "Font",
                        m_font->currentIndex() >= 0 ? ui::fromQLossy(m_font->currentText()) : m_fontRead);
        ini.writeBool(kSystem, "Check", m_check->isChecked());
        ini.writeBool(kSystem, "Ank", m_ank->isChecked());
    } catch (const std::exception &e) {
        ui::appDialogs().error(QString::fromUtf8(e.what()));
        return false;
    }
    emit autosaveChanged(m_timerOn->isChecked(), m_timerInt->currentValue());
    return true;
}

void TFormNastr::done(int r)
{
    if (!FormClose())
        return;   // the window stays open
    QDialog::done(r);
}

} // namespace dv
