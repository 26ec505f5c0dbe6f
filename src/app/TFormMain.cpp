#include "app/TFormMain.h"

#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormStore.h"
#include "ui/HelpViewer.h"
#include "ui/Icons.h"
#include "ui/Text.h"
#include "ui/TextBox.h"
#include "app/ToolIcons.h"
#include "app/TFormSplash.h"
#include "data/Schema.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace dv {

/// The menu actions and tool buttons, by the names the handlers use.
struct TFormMain::Ui
{
    QAction *N3 = nullptr, *N4 = nullptr, *N5 = nullptr, *N6 = nullptr, *N7 = nullptr,
            *N8 = nullptr, *N10 = nullptr, *N12 = nullptr, *N14 = nullptr, *N15 = nullptr,
            *N16 = nullptr, *N17 = nullptr, *N21 = nullptr, *N22 = nullptr, *N23 = nullptr,
            *N24 = nullptr, *N25 = nullptr, *N26 = nullptr, *N27 = nullptr, *N29 = nullptr,
            *N30 = nullptr, *N8P = nullptr, *N7P = nullptr, *NImport = nullptr, *NBackup = nullptr,
            *NRestore = nullptr;
    QToolButton *BtnEdit = nullptr, *BtnIns = nullptr, *BtnDel = nullptr, *BtnFind = nullptr,
                *BtnNastr = nullptr, *BtnCheck = nullptr, *BtnPrintSpr = nullptr,
                *BtnPrint = nullptr, *BtnToFile = nullptr;
    QMenu *PopupMenu1 = nullptr;
};

namespace {

QAction *item(QMenu *menu, const char *name, const char *text)
{
    QAction *a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

TFormMain::TFormMain(StartOptions options, QWidget *parent)
    : QMainWindow(parent), m_options(std::move(options)), m_ui(std::make_unique<Ui>())
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(QIcon(QStringLiteral(":/dorvesta.png")));
    if (!m_options.dataDir.empty())
        m_db.setDirectory(m_options.dataDir);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(60000);
    connect(m_timer, &QTimer::timeout, this, &TFormMain::TimerTimer);

    buildMenu();
    buildToolBar();
    buildGrid();
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    m_status->setMinimumWidth(50);
    bar->addWidget(m_status, 1);
    m_folderPanel = new QLabel(bar);
    m_folderPanel->setObjectName(QStringLiteral("FolderPanel"));
    bar->addPermanentWidget(m_folderPanel);
    setStatusBar(bar);

    resize(int(485 * widthScale()), int(385 * widthScale()));
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    ui::installHelpKey(this, 20);

    m_sourceBaseSubscription = m_db.SourceBase.subscribe([this](DataEvent e, const Field *) {
        if (e == DataEvent::RecordChange || e == DataEvent::FieldChange || e == DataEvent::DataSetChange)
            SourceBaseDataChange();
    });
    watchOutsideChanges(true);
}

TFormMain::~TFormMain()
{
    watchOutsideChanges(false);
    m_timer->stop();
    m_sourceBaseSubscription.reset();
    // The grid follows SourceBase: it goes before the tables do.
    delete m_grid;
    m_grid = nullptr;
    try {
        m_db.closeAll();
    } catch (...) {
    }
}

void TFormMain::setWindows(TFormSprav *sprav, TFormAbout *about, TFormNastr *nastr, TFormSpr *spr,
                           TFormErrors *errors, TFormTbl *tbl)
{
    m_sprav = sprav;
    m_about = about;
    m_nastr = nastr;
    m_spr = spr;
    m_errors = errors;
    m_tbl = tbl;
}

void TFormMain::setSplash(std::unique_ptr<TFormSplash> splash)
{
    m_splash = std::move(splash);
}

void TFormMain::buildMenu()
{
    Ui &u = *m_ui;
    QMenuBar *bar = menuBar();
    QMenu *person = bar->addMenu(QStringLiteral("&Физ.лицо"));
    u.N3 = item(person, "N3", "&Открыть справку");
    u.N4 = item(person, "N4", "&Добавить");
    u.N5 = item(person, "N5", "&Удалить");
    connect(u.N3, &QAction::triggered, this, &TFormMain::N3Click);
    connect(u.N4, &QAction::triggered, this, &TFormMain::N4Click);
    connect(u.N5, &QAction::triggered, this, &TFormMain::N5Click);

    QMenu *setup = bar->addMenu(QStringLiteral("&Настройка"));
    u.N12 = item(setup, "N12", "&Общие сведения");
    setup->addSeparator();
    u.N14 = item(setup, "N14", "Спр. &документов");
    u.N16 = item(setup, "N16", "Спр. &регионов");
    u.N26 = item(setup, "N26", "Спр. &элементов адреса");
    u.N23 = item(setup, "N23", "Спр. до&ходов");
    u.N24 = item(setup, "N24", "Спр. &скидок");
    u.N25 = item(setup, "N25", "Спр. &вычетов");
    connect(u.N12, &QAction::triggered, this, &TFormMain::N12Click);
    connect(u.N14, &QAction::triggered, this, &TFormMain::N14Click);
    connect(u.N16, &QAction::triggered, this, &TFormMain::N16Click);
    connect(u.N26, &QAction::triggered, this, &TFormMain::N26Click);
    connect(u.N23, &QAction::triggered, this, &TFormMain::N23Click);
    connect(u.N24, &QAction::triggered, this, &TFormMain::N24Click);
    connect(u.N25, &QAction::triggered, this, &TFormMain::N25Click);

    QMenu *data = bar->addMenu(QStringLiteral("&Сведения"));
    u.N6 = item(data, "N6", "&Проверить");
    u.N8 = item(data, "N8", "Печать &справок");
    u.N7 = item(data, "N7", "Печать &реестра");
    u.N8P = item(data, "N8P", "Пр&осмотр справок");
    u.N7P = item(data, "N7P", "Просмотр р&еестра");
    u.N15 = item(data, "N15", "Сформировать &файл");
    connect(u.N6, &QAction::triggered, this, &TFormMain::N6Click);
    connect(u.N8, &QAction::triggered, this, &TFormMain::N8Click);
    connect(u.N7, &QAction::triggered, this, &TFormMain::N7Click);
    connect(u.N8P, &QAction::triggered, this, &TFormMain::N8PClick);
    connect(u.N7P, &QAction::triggered, this, &TFormMain::N7PClick);
    connect(u.N15, &QAction::triggered, this, &TFormMain::N15Click);

    QMenu *service = bar->addMenu(QStringLiteral("Се&рвис"));
    u.N17 = item(service, "N17", "&Сохранить");
    u.N17->setShortcut(QKeySequence(Qt::Key_F5));
    service->addSeparator();
    u.N10 = item(service, "N10", "&Упорядочить по ФИО");
    service->addSeparator();
    u.NImport = item(service, "NImport", "&Импорт…");
    connect(u.NImport, &QAction::triggered, this, &TFormMain::NImportClick);
    connect(u.N17, &QAction::triggered, this, &TFormMain::N17Click);
    connect(u.N10, &QAction::triggered, this, &TFormMain::N10Click);
    service->addSeparator();
    connect(item(service, "NFolder", "&Папка данных…"), &QAction::triggered, this, &TFormMain::NFolderClick);
    u.NBackup = item(service, "NBackup", "Резервная &копия…");
    u.NRestore = item(service, "NRestore", "&Восстановить…");
    connect(u.NBackup, &QAction::triggered, this, &TFormMain::NBackupClick);
    connect(u.NRestore, &QAction::triggered, this, &TFormMain::NRestoreClick);

    QMenu *help = bar->addMenu(QStringLiteral("&Помощь"));
    u.N21 = item(help, "N21", "&Содержание");
    u.N22 = item(help, "N22", "&О программе");
    connect(u.N21, &QAction::triggered, this, &TFormMain::N21Click);
    connect(u.N22, &QAction::triggered, this, &TFormMain::N22Click);

    // F10 opens the menu bar at its first menu; the arrows go on from there.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("MenuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [bar] {
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().first());
    });
    addAction(menuKey);

    // The marks menu, the grid's context menu.
    u.PopupMenu1 = new QMenu(this);
    u.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    u.N27 = item(u.PopupMenu1, "N27", "&Отметить/Снять - Пробел");
    u.N29 = item(u.PopupMenu1, "N29", "Отметить &всех");
    u.N30 = item(u.PopupMenu1, "N30", "&Снять у всех");
    connect(u.N27, &QAction::triggered, this, &TFormMain::N27Click);
    connect(u.N29, &QAction::triggered, this, &TFormMain::N29Click);
    connect(u.N30, &QAction::triggered, this, &TFormMain::N30Click);
}

void TFormMain::buildToolBar()
{
    Ui &u = *m_ui;
    QToolBar *bar = addToolBar(QStringLiteral("Панель инструментов"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto button = [&](const char *name, const QIcon &icon, const char *hint, void (TFormMain::*handler)()) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    u.BtnEdit = button("BtnEdit", icons::openCertificate(), "Открыть справку - Enter", &TFormMain::N3Click);
    u.BtnIns = button("BtnIns", icons::addPerson(), "Добавить физическое лицо - Ins", &TFormMain::N4Click);
    u.BtnDel = button("BtnDel", icons::deletePerson(), "Удалить физическое лицо - Ctrl+Del", &TFormMain::N5Click);
    bar->addSeparator();
    m_editFind = new ui::TextBox(bar);
    m_editFind->setObjectName(QStringLiteral("EditFind"));
    m_editFind->setToolTip(QStringLiteral("Поиск по фамилии"));
    m_editFind->setUpperCase(true);
    m_editFind->setFrame(true);
    m_editFind->addAction(ui::searchIcon(), QLineEdit::LeadingPosition);
    m_editFind->setFixedWidth(150);
    m_editFind->setMaxLength(30);   // the width of LNAME
    connect(m_editFind, &QLineEdit::textChanged, this, &TFormMain::EditFindChange);
    bar->addWidget(m_editFind);
    u.BtnFind = button("BtnFind", icons::find(), "Найти", &TFormMain::EditFindChange);
    bar->addSeparator();
    u.BtnNastr = button("BtnNastr", icons::settings(), "Общие сведения", &TFormMain::N12Click);
    bar->addSeparator();
    u.BtnCheck = button("BtnCheck", icons::check(), "Проверить", &TFormMain::N6Click);
    u.BtnPrintSpr = button("BtnPrintSpr", icons::printCertificates(), "Печать справок", &TFormMain::N8Click);
    u.BtnPrint = button("BtnPrint", icons::printRegister(), "Печать реестра", &TFormMain::N7Click);
    u.BtnToFile = button("BtnToFile", icons::toFile(), "Сформировать файл", &TFormMain::N15Click);
}

double TFormMain::widthScale() const
{
    // The pixel sizes were chosen for the classic 8-point dialog font, in which a patronymic of
    // twelve capitals takes about 90 pixels; a wider font widens them alike.
    return std::max(1.0, fontMetrics().horizontalAdvance(QStringLiteral("ВЛАДИМИРОВНА")) / 90.0);
}

void TFormMain::buildGrid()
{
    m_grid = new ui::DbGrid(this);
    m_grid->setObjectName(QStringLiteral("RxDBGrid1"));
    // The mark "Ц" is drawn as a check mark.
    const std::string markByte = kMarkText;
    QFont markFont = font();
    markFont.setPixelSize(13);
    const double s = widthScale();
    std::vector<ui::GridColumn> columns = {
        {"MARK", QStringLiteral(" "), 14, false,
         [markByte](const std::string &v) { return v == markByte ? QStringLiteral("\u2713") : QString(); },
         markFont, Qt::AlignCenter},
        {"NSPRAV", QStringLiteral("Спр. №"), int(61 * s)},
        {"LNAME", QStringLiteral("Фамилия"), int(152 * s)},
        {"FNAME", QStringLiteral("Имя"), 0},
        {"SNAME", QStringLiteral("Отчество"), int(117 * s)},
    };
    m_grid->setSource(&m_db.SourceBase, std::move(columns));
    m_grid->setEditable(false);
    m_grid->setSortMarker([this](int column) { return RxDBGrid1GetBtnParams(column); });
    m_grid->setKeyHook([this](QKeyEvent *e) { return RxDBGrid1KeyDown(e); });
    connect(m_grid, &ui::DbGrid::titleClicked, this, &TFormMain::RxDBGrid1TitleBtnClick);
    connect(m_grid, &ui::DbGrid::cellClicked, this, &TFormMain::RxDBGrid1CellClick);
    connect(m_grid, &ui::DbGrid::rowDoubleClicked, this, [this](int) { N3Click(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_ui->PopupMenu1->popup(m_grid->viewport()->mapToGlobal(at));
    });
    setCentralWidget(m_grid);
}

// --- the status panel and the wait cursor ---------------------------------------------------------

void TFormMain::setStatus(const std::string &cp1251)
{
    m_status->setText(ui::toQ(cp1251));
    statusBar()->repaint();
}

QString TFormMain::statusText() const
{
    return m_status->text();
}

void TFormMain::beginWait()
{
    ui::WaitCursor::begin();
}

void TFormMain::endWait()
{
    ui::WaitCursor::end();
}

// --- enabling by emptiness ------------------------------------------------------------------------

void TFormMain::Enab()
{
    const bool any = m_db.TableBase.isOpen() && !m_db.TableBase.isEmpty();
    Ui &u = *m_ui;
    for (QToolButton *b : {u.BtnEdit, u.BtnDel, u.BtnFind, u.BtnCheck, u.BtnPrintSpr, u.BtnPrint, u.BtnToFile})
        b->setEnabled(any);
    m_editFind->setEnabled(any);
    for (QAction *a : {u.N3, u.N5, u.N6, u.N8, u.N7, u.N8P, u.N7P, u.N10, u.N15, u.N27, u.N29, u.N30})
        a->setEnabled(any);
    // A folder open for viewing: whatever would write into it is off (and on again in the next).
    const bool write = !m_db.viewOnly;
    for (QToolButton *b : {u.BtnIns, u.BtnNastr})
        b->setEnabled(write);
    for (QAction *a : {u.N4, u.N12, u.N14, u.N16, u.N26, u.N23, u.N24, u.N25, u.N17, u.NImport, u.NBackup, u.NRestore})
        a->setEnabled(write);
    u.BtnDel->setEnabled(any && write);
    for (QAction *a : {u.N5, u.N10, u.N27, u.N29, u.N30})
        a->setEnabled(any && write);
}

// --- bringing the program forward -----------------------------------------------------------------

void TFormMain::bringToFront()
{
    if (isMinimized()) {
        showNormal();
        raise();
        activateWindow();
        return;
    }
    show();
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *target = modal && modal->isVisible() && modal->isEnabled() ? modal : this;
    target->raise();
    target->activateWindow();
}

} // namespace dv
