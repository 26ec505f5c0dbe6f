#include "editor/TFormSprav.h"

#include "editor/TFormSpravUi.h"
#include "ui/ShownAgain.h"

#include "editor/Calculator.h"
#include "data/Database.h"
#include "ui/DbCheckBox.h"
#include "ui/DbComboBox.h"
#include "ui/DbComboEdit.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "data/DbError.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "certificate/FieldKeys.h"
#include "editor/EditorText.h"
#include "ui/FormStore.h"
#include "ui/HelpViewer.h"
#include "data/IniFile.h"
#include "data/KeptView.h"
#include "editor/KeyPreview.h"
#include "editor/RefBook.h"
#include "editor/RuleStrip.h"
#include "editor/TFormSpr.h"
#include "editor/TFormTbl.h"
#include "ui/Text.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

namespace {

const QString kSection = QStringLiteral("FormSprav");

enum Lookup { LookupDocum, LookupRegion, LookupAddress };

} // namespace

TFormSprav::TFormSprav(Database &db, const std::string &settingsPath, TFormSpr &refBook,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db)
    , m_settingsPath(settingsPath)
    , m_refBook(refBook)
    , m_tax(db, settingsPath)
    , m_ui(new Ui)
{
    setObjectName(QStringLiteral("FormSprav"));
    ui::keepPlacementWhenShownAgain(this);
    Ui &w = *m_ui;
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 2, 4, 6);
    v->setSpacing(3);

    buildToolBar();

    auto *numberRow = new QHBoxLayout;
    auto *numberLabel = new QLabel(QStringLiteral("Справка №"), this);
    w.nsprav = new ui::DbEdit(&m_db.SourceBase, "NSPRAV", this);
    w.nsprav->setObjectName(QStringLiteral("NSPRAV"));
    w.nsprav->setMaximumWidth(w.nsprav->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 11 + 16);
    ui::KeyFilter::install(w.nsprav, {}, true);
    numberLabel->setBuddy(w.nsprav);
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(w.nsprav);
    numberRow->addStretch(1);
    v->addLayout(numberRow);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; }"));
    buildPageRecipient();
    buildPageIncome();
    buildPageDeduction();
    buildPageTax();
    v->addWidget(m_pages, 1);
    v->addWidget(new RuleStrip(m_db, this));

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    w.btnClose = new QPushButton(QStringLiteral("ОК"), this);
    w.btnClose->setObjectName(QStringLiteral("BtnClose"));
    w.btnClose->setToolTip(QStringLiteral("Закрыть - F2"));
    w.btnClose->setAutoDefault(true);   // Enter on the focused button presses it
    w.btnClose->setMinimumWidth(90);
    bottom->addWidget(w.btnClose);
    v->addLayout(bottom);
    connect(w.btnClose, &QPushButton::clicked, this, [this] { accept(); });   // BtnCloseClick

    // Window-level tab order: NSPRAV, the page control, "ОК" (the search box is no tab stop).
    setTabOrder(w.nsprav, m_pages);
    setTabOrder(w.ds, w.btnClose);   // the last control of the last page

    // Handlers of the boxes.
    for (ui::DbEdit *b : {w.lname, w.fname, w.sname})
        connect(b, &QLineEdit::textChanged, this, &TFormSprav::DBEdit2Change);
    for (ui::DbEdit *b : {w.lname, w.fname, w.sname, w.dom, w.korpus, w.kvart,
                          static_cast<ui::DbEdit *>(w.rayon), static_cast<ui::DbEdit *>(w.gorod),
                          static_cast<ui::DbEdit *>(w.punkt), static_cast<ui::DbEdit *>(w.street)})
        connect(b, &ui::DbEdit::exited, this, [this, b] { exitStep(b, false); });
    connect(w.seria, &ui::DbEdit::exited, this, [this] { exitStep(m_ui->seria, true); });
    connect(w.docum, &ui::DbComboEdit::buttonClicked, this, [this] { lookupBox(m_ui->docum, LookupDocum); });
    connect(w.region, &ui::DbComboEdit::buttonClicked, this, [this] { lookupBox(m_ui->region, LookupRegion); });
    for (ui::DbComboEdit *b : {w.rayon, w.gorod, w.punkt, w.street})
        connect(b, &ui::DbComboEdit::buttonClicked, this, [this, b] { lookupBox(b, LookupAddress); });
    connect(w.gridDohod, &ui::DbGrid::editButtonClicked, this, [this] { lookupGrid(0); });
    connect(w.gridVychet, &ui::DbGrid::editButtonClicked, this, [this] { lookupGrid(1); });
    w.gridDohod->setKeyHook([this](QKeyEvent *e) { return lineKeys(0, e); });
    w.gridVychet->setKeyHook([this](QKeyEvent *e) { return lineKeys(1, e); });
    for (QWidget *d : {static_cast<QWidget *>(w.dr), static_cast<QWidget *>(w.ds)})
        d->installEventFilter(this);
    for (QWidget *b : {w.docum, w.region, w.rayon, w.gorod, w.punkt, w.street})
        b->installEventFilter(this);

    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 3)
            TabSheet4Enter();
    });

    // A line added in a grid belongs to the current certificate.
    Table *lines[2] = {&m_db.TableDohod, &m_db.TableVychet};
    DataSource *sources[2] = {&m_db.SourceDohod, &m_db.SourceVychet};
    for (int i = 0; i < 2; ++i) {
        Table *t = lines[i];
        w.lineSubscriptions[i] = sources[i]->subscribe([this, t](DataEvent e, const Field *) {
            if (e == DataEvent::UpdateData && t->state() == TableState::Insert && isVisible())
                giveLineOwner(*t);
        });
    }

    w.preview = new KeyPreview(this, [this](QKeyEvent *e) {
        m_ui->pendingSelection.box = nullptr;   // the user goes on: the lookup's selection is his now
        return FormKeyDown(e) || FormKeyPress(e);
    });
    m_board = new TFormTbl(m_db, this);
    ui::installHelpKey(this, 30);

    ui::FormStore store;
    w.gridDohod->restoreLayout(store, kSection);
    w.gridVychet->restoreLayout(store, kSection);
    // A dialog frame of 455 x 387 at the 8-point desktop font (5 x 13 pixels a character),
    // grown with the font in use and to what the pages need.
    const QFontMetrics fm = fontMetrics();
    const QSize scaled(455 * fm.averageCharWidth() / 5, 387 * fm.height() / 13);
    setFixedSize(scaled.expandedTo(minimumSizeHint()));
}

TFormSprav::~TFormSprav()
{
    delete m_ui;
}

void TFormSprav::setSettingsPath(const std::string &path)
{
    m_settingsPath = path;
    m_tax.setSettingsPath(path);
}

bool TFormSprav::guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DbError &e) {
        showEngineError(e);
        return false;
    }
}

void TFormSprav::showEngineError(const DbError &e)
{
    ui::appDialogs().error(QString::fromUtf8(e.what()));
}

bool TFormSprav::takePendingInput()
{
    return guarded([this] { m_db.postPending(); });
}

bool TFormSprav::changing(const std::function<void()> &step)
{
    const PendingMark before = m_db.markPending();
    try {
        step();
        return true;
    } catch (const DbError &e) {
        m_db.cancelPending(before);
        showEngineError(e);
        return false;
    }
}

// --- showing and closing ------------------------------------------------------------------------

void TFormSprav::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormSprav::applyViewOnly()
{
    // A folder open for viewing: every box shows its value and takes nothing; what would write
    // (the defaults, the calculation) is off.
    const bool on = m_db.viewOnly;
    Ui &w = *m_ui;
    for (ui::DbEdit *box : findChildren<ui::DbEdit *>())
        box->setReadOnly(on);
    for (ui::DbCheckBox *box : findChildren<ui::DbCheckBox *>())
        box->setReadOnly(on);
    for (ui::DbComboBox *box : {w.status, w.mesto})
        box->setEnabled(!on);
    for (ui::DbGrid *grid : {w.gridDohod, w.gridVychet})
        grid->setEditable(!on);
    for (QWidget *b : std::initializer_list<QWidget *>{w.btnDef, w.btnDoh, w.btnNal, w.btnObch, w.btnObl,
                                                       w.btnIsch, w.btnUd})
        b->setEnabled(!on);
}

void TFormSprav::FormShow()
{
    applyViewOnly();
    m_ui->nsprav->setFocus(Qt::OtherFocusReason);
    DBEdit2Change();
    if (m_pages->currentIndex() == 3)
        TabSheet4Enter();
}

bool TFormSprav::FormClose()
{
    for (Table *t : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
        if (!guarded([t] { t->checkBrowseMode(); }))
            return false;
    m_board->hide();
    ui::FormStore store;
    m_ui->gridDohod->saveLayout(store, kSection);
    m_ui->gridVychet->saveLayout(store, kSection);
    return true;
}

void TFormSprav::done(int r)
{
    commitGridEditor();
    if (!FormClose())
        return;
    QDialog::done(r);
}

void TFormSprav::commitGridEditor()
{
    QWidget *f = QApplication::focusWidget();
    for (ui::DbGrid *g : {m_ui->gridDohod, m_ui->gridVychet})
        if (f && g->isAncestorOf(f))
            g->setFocus(Qt::OtherFocusReason);   // the delegate commits when its editor loses focus
}

// --- moving -------------------------------------------------------------------------------------

void TFormSprav::afterMove()
{
    if (m_pages->currentIndex() == 3)
        TabSheet4Enter();
}

void TFormSprav::BtnFirstClick()
{
    if (takePendingInput() && guarded([this] { m_db.TableBase.first(); }))
        afterMove();
}

void TFormSprav::BtnPrevClick()
{
    if (takePendingInput() && guarded([this] { m_db.TableBase.prior(); }))
        afterMove();
}

void TFormSprav::BtnNextClick()
{
    if (takePendingInput() && guarded([this] { m_db.TableBase.next(); }))
        afterMove();
}

void TFormSprav::BtnLastClick()
{
    if (takePendingInput() && guarded([this] { m_db.TableBase.last(); }))
        afterMove();
}

void TFormSprav::EditFindChange()
{
    Table &b = m_db.TableBase;
    const std::string text = ui::fromQLossy(m_ui->editFind->text());
    if (!takePendingInput())
        return;
    const bool ok = guarded([&] {
        KeptView kept(b, KeptView::Order);
        b.setIndexName("NAME");
        b.findNearest({text});
        kept.restore();
    });
    if (ok)
        afterMove();
}

// --- tool buttons ---------------------------------------------------------------------------------

void TFormSprav::BtnDefClick()
{
    if (!ui::appDialogs().confirm(QStringLiteral("Сохранить значения по умолчанию\n"
                                                 "при добавлении физического лица ?")))
        return;
    if (!takePendingInput())
        return;
    guarded([this] {
        Table &b = m_db.TableBase;
        IniFile ini(m_settingsPath);
        const std::pair<const char *, const char *> texts[] = {
            {"GNI", "GNI"}, {"Docum", "DOCUM"}, {"Country", "COUNTRY"}, {"Index", "INDEX"},
            {"Region", "REGION"}, {"Rayon", "RAYON"}, {"Gorod", "GOROD"}, {"Punkt", "PUNKT"},
        };
        for (auto [key, field] : texts)
            ini.writeString("Default", key, b.fieldByName(field).asString());
        ini.writeInteger("Default", "Status", b.fieldByName("STATUS").asInteger());
        ini.writeInteger("Default", "Mesto", b.fieldByName("MESTO").asInteger());
        for (int m = 1; m <= 12; ++m) {
            const std::string name = "P" + std::to_string(m);
            ini.writeBool("Default", name, b.fieldByName(name).asBoolean());
        }
    });
}

void TFormSprav::BtnCalcClick()
{
    // The calculator reads no table, but what was typed is stored before a modal window opens.
    takePendingInput();
    showCalculator(this);
}

void TFormSprav::BtnTblClick()
{
    if (!takePendingInput())
        return;
    m_board->show();
    m_board->raise();
    m_board->activateWindow();
    // Activation refreshes the board; where the window system does not activate it, refresh now.
    if (!m_board->isActiveWindow())
        m_board->FormActivate();
}

void TFormSprav::TabSheet4Enter()
{
    if (m_db.viewOnly)
        return;   // the stored amounts are shown as they are
    commitGridEditor();
    m_tax.pageEnter(showEngineError);   // each failed step cancels what it left pending
}

// --- boxes --------------------------------------------------------------------------------------

void TFormSprav::DBEdit2Change()
{
    setWindowTitle(m_ui->lname->text() + QLatin1Char(' ') + m_ui->fname->text() + QLatin1Char(' ')
                   + m_ui->sname->text());
}

void TFormSprav::exitStep(ui::DbEdit *box, bool seria)
{
    if (m_db.viewOnly)
        return;
    changing([&] {
        Table &b = m_db.TableBase;
        if (!b.isEditing())
            b.edit();
        Field *f = box->field();
        if (!f)
            return;
        const std::string before = f->asString();
        std::string after = CompactText(before);
        if (seria)
            after = StripSeriaWords(after);
        if (after != before)
            f->setAsString(after);
    });
}

void TFormSprav::lookupBox(ui::DbComboEdit *box, int which)
{
    // Where the cursor and the selection are, for a lookup that is cancelled (taking what was
    // typed into the field shows the text anew, with the cursor at its start).
    const int selectionStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int selectionLength = box->hasSelectedText() ? int(box->selectedText().size()) : 0;
    if (!takePendingInput())
        return;
    const std::string text = ui::fromQLossy(box->text());
    const RefBook book = which == LookupDocum    ? RefBook::Documents
                         : which == LookupRegion ? RefBook::Regions
                                                 : RefBook::AddressElements;
    const std::string start = which == LookupAddress ? TailWord(text) : text;
    const int oldLength = int(box->text().size());
    const std::optional<std::string> code = chooseFromReferenceBook(m_refBook, m_db, book, start);
    activateWindow();   // back from the book, also where no window manager hands activation back
    Ui::PendingSelection &sel = m_ui->pendingSelection;
    if (!code) {
        box->setFocus(Qt::OtherFocusReason);
        sel.box = box;
        sel.start = selectionStart;
        sel.length = selectionLength;
        restoreSelection();
        QTimer::singleShot(0, this, &TFormSprav::restoreSelection);
        return;
    }
    const std::string value = which == LookupAddress ? text + " " + *code : *code;
    const bool ok = changing([&] {
        Table &b = m_db.TableBase;
        if (!b.isEditing())
            b.edit();
        box->field()->setAsString(value);
    });
    box->setFocus(Qt::OtherFocusReason);
    if (!ok)
        return;
    sel.box = box;
    sel.start = which == LookupAddress ? oldLength : 0;
    sel.length = int(box->text().size()) - sel.start;
    restoreSelection();
    QTimer::singleShot(0, this, &TFormSprav::restoreSelection);
}

void TFormSprav::restoreSelection()
{
    Ui::PendingSelection &sel = m_ui->pendingSelection;
    if (!sel.box || !sel.box->hasFocus() || sel.start + sel.length > sel.box->text().size())
        return;
    if (sel.length > 0)
        sel.box->setSelection(sel.start, sel.length);
    else
        sel.box->setCursorPosition(sel.start);
}

void TFormSprav::lookupGrid(int which)
{
    ui::DbGrid *grid = which == 0 ? m_ui->gridDohod : m_ui->gridVychet;
    Table &t = which == 0 ? m_db.TableDohod : m_db.TableVychet;
    if (!takePendingInput())
        return;
    std::string field;
    RefBook book = RefBook::Deductions;
    if (which == 0) {
        const int c = grid->currentColumn();
        if (c == grid->columnOfField("KD")) {
            field = "KD";
            book = RefBook::Incomes;
        } else if (c == grid->columnOfField("KS")) {
            field = "KS";
            book = RefBook::Discounts;
        } else {
            return;
        }
    } else {
        field = "KOD";
    }
    std::string start;
    if (!t.isEmpty() || t.state() == TableState::Insert)
        start = t.fieldByName(field).asString();
    const std::optional<std::string> code = chooseFromReferenceBook(m_refBook, m_db, book, start);
    activateWindow();
    if (!code)
        return;
    changing([&] {
        if (t.isEmpty() && t.state() != TableState::Insert) {
            // No line yet: the code starts the certificate's first line.
            t.append();
            giveLineOwner(t);
        } else if (!t.isEditing()) {
            t.edit();
        }
        t.fieldByName(field).setAsString(*code);
        if (t.state() == TableState::Insert)
            t.post();
    });
    grid->setFocus(Qt::OtherFocusReason);
}

void TFormSprav::giveLineOwner(Table &lines)
{
    Field &id = lines.fieldByName("ID");
    if (id.isNull() || id.asFloat() == 0)
        id.setAsFloat(m_db.TableBase.isEmpty() ? 0 : m_db.TableBase.fieldByName("ID").asFloat());
}

bool TFormSprav::lineKeys(int which, QKeyEvent *e)
{
    if (m_db.viewOnly && e->key() == Qt::Key_Insert)
        return true;   // no new lines in a folder open for viewing
    Table &t = which == 0 ? m_db.TableDohod : m_db.TableVychet;
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        // A new blank line of the current certificate, written at once, at the end.
        if (!takePendingInput())
            return true;
        const bool added = changing([&] {
            t.append();
            giveLineOwner(t);
            t.post();
        });
        // The focus stays in the grid, on the new line's first cell: what is typed next is its code.
        ui::DbGrid *grid = which == 0 ? m_ui->gridDohod : m_ui->gridVychet;
        if (added)
            grid->focusCell(t.position(), 0);
        return true;
    }
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
        // What was typed is stored first: answering "Cancel" keeps it, and the line deleted
        // is the one the grid shows.
        if (!takePendingInput())
            return true;
        if (t.isEmpty() || !ui::appDialogs().confirm(QStringLiteral("Удалить строку ?"), true))
            return true;
        changing([&] { t.deleteRecord(); });
        return true;
    }
    return false;
}

bool TFormSprav::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o == m_ui->pendingSelection.box) {
        if (static_cast<QFocusEvent *>(e)->reason() == Qt::ActiveWindowFocusReason) {
            // After the line edit's own handling of the activation.
            QTimer::singleShot(0, this, [this] {
                QTimer::singleShot(0, this, &TFormSprav::restoreSelection);
            });
        }
    }
    // DBDateEdit1Enter, DBDateEdit2Enter: the day is selected when the box is entered.
    if (e->type() == QEvent::FocusIn && (o == m_ui->dr || o == m_ui->ds)) {
        auto *box = static_cast<QLineEdit *>(o);
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus())
                box->setSelection(0, 2);
        });
    }
    return QDialog::eventFilter(o, e);
}

// --- keys ---------------------------------------------------------------------------------------

bool TFormSprav::FormKeyDown(QKeyEvent *e)
{
    if (singleModifier(*e))
        return false;
    switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F2:
        commitGridEditor();
        break;
    default:
        break;
    }
    // A drop-down list would take PageUp, PageDown and F4 as well and change the value of the
    // certificate just moved to (or open its list): there these keys are the window's only.
    const bool list = qobject_cast<QComboBox *>(QApplication::focusWidget()) != nullptr;
    switch (e->key()) {
    case Qt::Key_PageUp:
        BtnPrevClick();
        return list;
    case Qt::Key_PageDown:
        BtnNextClick();
        return list;
    case Qt::Key_F3:
        // The key goes on to the focused control and up its parents; a modal window opened on
        // its way would take the focus away and back, and the window would see the same key
        // again. The calculator opens once the key has gone its way.
        QTimer::singleShot(0, this, &TFormSprav::BtnCalcClick);
        break;
    case Qt::Key_F4:
        BtnTblClick();
        // The boxes with a button open their drop-down with F4 too: here F4 is the board's.
        return list || qobject_cast<ui::DbComboEdit *>(QApplication::focusWidget()) != nullptr
               || qobject_cast<ui::DbDateEdit *>(QApplication::focusWidget()) != nullptr;
    case Qt::Key_F2:
        // Refused while an existing line is being changed; a line being inserted is posted.
        if (m_db.TableDohod.state() != TableState::Edit
            && m_db.TableVychet.state() != TableState::Edit) {
            accept();
            return true;   // the window is gone: no control takes the key
        }
        break;
    default:
        break;
    }
    return false;
}

bool TFormSprav::FormKeyPress(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    Ui &w = *m_ui;
    QWidget *f = QApplication::focusWidget();
    if (!f || f == w.editFind || f == w.btnClose || f == m_pages->tabBar() || f == m_pages
        || f == w.gridDohod || w.gridDohod->isAncestorOf(f) || f == w.gridVychet
        || w.gridVychet->isAncestorOf(f))
        return false;
    if (f == w.nsprav) {
        m_pages->setCurrentIndex(0);
        w.inn->setFocus(Qt::TabFocusReason);
    } else if (f == w.mesto) {
        m_pages->setCurrentIndex(1);
        w.months[0]->setFocus(Qt::TabFocusReason);
    } else if (f == w.sd[11]) {
        m_pages->setCurrentIndex(2);
        w.gridVychet->setFocus(Qt::TabFocusReason);
    } else if (f == w.naim) {
        m_pages->setCurrentIndex(3);
        w.tax[0]->setFocus(Qt::TabFocusReason);
    } else if (f == w.ds) {
        w.btnClose->setFocus(Qt::TabFocusReason);
    } else {
        focusNextChild();
    }
    return true;
}

void TFormSprav::keyPressEvent(QKeyEvent *e)
{
    // The window has no default or cancel button: Enter and Esc close nothing.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace dv
