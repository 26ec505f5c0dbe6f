#include "editor/TFormSpr.h"

#include "ui/DbGrid.h"
#include "ui/ShownAgain.h"
#include "ui/Dialogs.h"
#include "ui/FormStore.h"
#include "ui/HelpViewer.h"
#include "editor/KeyLetter.h"
#include "editor/KeyPreview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

namespace {
const QString kSection = QStringLiteral("FormSpr");
}

TFormSpr::TFormSpr(Database &db, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db)
{
    setObjectName(QStringLiteral("FormSpr"));
    ui::keepPlacementWhenShownAgain(this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 8);

    m_grid = new ui::DbGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // Client area 470 x 300 and columns of 74 and 358 pixels at the 8-point desktop font
    // (5 x 13 pixels a character), grown with the font in use.
    const QFontMetrics fm = fontMetrics();
    auto wide = [&](int px) { return px * fm.averageCharWidth() / 5; };
    m_grid->setSource(&m_db.SourceS, {{"KOD", QStringLiteral("Код"), wide(74)},
                                      {"TEXT", QStringLiteral("Наименование"), wide(358)}});
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // A name longer than its column wraps onto further lines of its row: every name shows whole.
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    box->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_button1 = new QPushButton(QStringLiteral("Внести"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new QPushButton(QStringLiteral("Отмена"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {m_button1, m_button2}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    box->addLayout(buttons);
    connect(m_button1, &QPushButton::clicked, this, [this] { accept(); });   // Button1Click
    connect(m_button2, &QPushButton::clicked, this, [this] { reject(); });   // Button2Click

    m_popup = new QMenu(this);
    m_actIns = m_popup->addAction(QStringLiteral("&Добавить строку"), this, &TFormSpr::InsertRec);
    m_actIns->setShortcut(QKeySequence(Qt::Key_Insert));
    m_actDel = m_popup->addAction(QStringLiteral("&Удалить строку"), this, &TFormSpr::DeleteRec);
    m_actDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {m_actIns, m_actDel})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (m_popupAttached)
            m_popup->popup(m_grid->viewport()->mapToGlobal(p));
    });

    connect(m_grid, &ui::DbGrid::rowDoubleClicked, this, [this] {   // GridDblClick
        if (!m_state.SprEditing)
            accept();
    });
    connect(m_grid->gridModel(), &ui::GridModel::currentRowChanged, this, [this] {
        if (m_newRow.isValid() && table() && table()->recNo() != m_newRow.record)
            dropUnchangedNewRow();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_newRow.isValid() && now && now->window() == this && now != m_grid
            && !m_grid->isAncestorOf(now))
            dropUnchangedNewRow();
    });
    m_sourceSubscription = m_db.SourceS.subscribe([this](DataEvent e, const Field *) {
        if (e == DataEvent::StateChange)
            SourceSStateChange();
    });
    m_preview = new KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
    ui::installHelpKey(this, 50);

    ui::FormStore store;
    m_grid->restoreLayout(store, kSection);
    resize(wide(470), 300 * fm.height() / 13);
}

TFormSpr::~TFormSpr() = default;

Table *TFormSpr::table() const
{
    Table *t = m_db.SourceS.dataSet();
    return t && t->isOpen() ? t : nullptr;
}

void TFormSpr::setPopupAttached(bool on)
{
    m_popupAttached = on;
    if (on) {
        m_grid->addAction(m_actIns);
        m_grid->addAction(m_actDel);
    } else {
        m_grid->removeAction(m_actIns);
        m_grid->removeAction(m_actDel);
    }
}

void TFormSpr::SourceSStateChange()
{
    Table *t = table();
    if (!m_state.SprEditing || !t)
        return;
    if (t->state() == TableState::Browse)
        setPopupAttached(true);
    else if (t->isEditing())
        setPopupAttached(false);
}

void TFormSpr::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormSpr::FormShow()
{
    if (m_state.SprEditing) {
        m_button1->hide();
        m_button2->setText(QStringLiteral("ОК"));
        m_grid->setEditable(true);
    } else {
        m_button1->show();
        m_button2->setText(QStringLiteral("Отмена"));
        m_grid->setEditable(false);
        Table *t = table();
        if (t && !m_state.SprFindCode.empty()) {
            try {
                t->findKey({m_state.SprFindCode});
            } catch (const DbError &err) {
                ui::appDialogs().error(QString::fromUtf8(err.what()));
            }
        }
    }
    layout()->activate();
    m_grid->setFocus(Qt::OtherFocusReason);
}

bool TFormSpr::FormKeyDown(QKeyEvent *e)
{
    // In editing mode Esc is the window's only button, "ОК"; a cell being typed takes its own Esc
    // first (it gives the cell back its value).
    if (m_state.SprEditing && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !typingInCell()) {
        reject();
        return true;
    }
    if (singleModifier(*e) || m_state.SprEditing)
        return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    const char ch = jumpCharacter(*e);
    if (ch) {
        if (Table *t = table()) {
            try {
                t->findNearest({std::string(1, ch)});
            } catch (const DbError &err) {
                ui::appDialogs().error(QString::fromUtf8(err.what()));
            }
        }
    }
    // The read-only grid does nothing with a typed character but its own incremental search,
    // which would move the row again: typed characters end here.
    return ch != 0 || (!e->text().isEmpty() && e->text().at(0).isPrint());
}

void TFormSpr::keyPressEvent(QKeyEvent *e)
{
    // Enter and Esc close only as the key table says; nothing else closes.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormSpr::done(int r)
{
    if (m_state.SprEditing) {
        // The cell being typed goes into its row (taking the focus back from a cell editor
        // commits it), and the row into the table.
        m_grid->setFocus(Qt::OtherFocusReason);
        dropUnchangedNewRow();
        if (Table *t = table()) {
            try {
                t->checkBrowseMode();
            } catch (const DbError &err) {
                ui::appDialogs().error(QString::fromUtf8(err.what()));
                return;
            }
        }
    }
    m_newRow = {};
    ui::FormStore store;
    m_grid->saveLayout(store, kSection);
    QDialog::done(r);
}

bool TFormSpr::typingInCell() const
{
    QWidget *f = QApplication::focusWidget();
    return f && m_grid->viewport()->isAncestorOf(f);
}

void TFormSpr::InsertRec()
{
    Table *t = table();
    if (!t || typingInCell())
        return;
    try {
        dropUnchangedNewRow();
        t->append();
        t->post();
        m_newRow = t->getBookmark();
    } catch (const DbError &err) {
        if (t->state() == TableState::Insert)
            t->cancel();   // a row that could not be written is not left inserting
        ui::appDialogs().error(QString::fromUtf8(err.what()));
        return;
    }
    const int row = m_grid->gridModel()->currentRow();
    if (row >= 0) {
        const QModelIndex cell = m_grid->model()->index(row, 0);
        m_grid->setCurrentIndex(cell);
        m_grid->edit(cell);
    }
}

void TFormSpr::DeleteRec()
{
    Table *t = table();
    if (!t || t->isEmpty() || typingInCell())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Удалить строку ?"), true))
        return;
    try {
        if (t->recNo() == m_newRow.record)
            m_newRow = {};
        t->deleteRecord();
    } catch (const DbError &err) {
        ui::appDialogs().error(QString::fromUtf8(err.what()));
    }
}

void TFormSpr::dropUnchangedNewRow()
{
    if (!m_newRow.isValid())
        return;
    Bookmark row = m_newRow;
    m_newRow = {};
    Table *t = table();
    if (!t)
        return;
    try {
        const Bookmark here = t->getBookmark();
        t->checkBrowseMode();
        if (!t->gotoBookmark(row))
            return;
        const bool blank = t->fieldByName("KOD").asString().empty()
                           && t->fieldByName("TEXT").asString().empty();
        if (blank)
            t->deleteRecord();
        if (here.isValid() && here.record != row.record)
            t->gotoBookmark(here);
    } catch (const DbError &err) {
        ui::appDialogs().error(QString::fromUtf8(err.what()));
    }
}

void openReferenceBook(TFormSpr &form, Database &db, RefBook book)
{
    form.state().SprEditing = true;
    form.setWindowTitle(QString::fromUtf8(refBookTitle(book)));
    form.setPopupAttached(true);
    db.SourceS.setDataSet(&refBookTable(db, book));
    form.exec();
}

std::optional<std::string> chooseFromReferenceBook(TFormSpr &form, Database &db, RefBook book,
                                                    const std::string &startCode)
{
    form.state().SprEditing = false;
    form.setWindowTitle(QString::fromUtf8(refBookTitle(book)));
    form.setPopupAttached(false);
    Table &t = refBookTable(db, book);
    db.SourceS.setDataSet(&t);
    form.state().SprFindCode = startCode;
    if (form.exec() != QDialog::Accepted || !t.isOpen() || t.isEmpty())
        return std::nullopt;
    return t.fieldByName("KOD").asString();
}

} // namespace dv
