#include "ui/DbGrid.h"

#include "ui/Dialogs.h"
#include "ui/FormStore.h"
#include "ui/Icons.h"
#include "ui/Text.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include <utility>

namespace dv::ui {

namespace {
/// The table a cell editor was opened over (its text belongs to no other).
const char *const kEditorTable = "dv_editorTable";
/// When a click on the current cell opened the editor (ms since the epoch): the second click of
/// a double click then lands in the editor.
const char *const kOpenedByClick = "dv_openedByClick";

bool isTab(const QKeyEvent &e)
{
    return (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab)
           && !(e.modifiers() & (Qt::AltModifier | Qt::MetaModifier));
}

bool tabForward(const QKeyEvent &e)
{
    return e.key() == Qt::Key_Tab && !(e.modifiers() & Qt::ShiftModifier);
}

/// The row indicator column: a fixed width and fixed row heights, so its size is known without
/// measuring the indicator of a couple of hundred rows, which the view would otherwise do after
/// every reload of the rows (a filter, a move to another certificate, an added row).
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override { return QSize(minimumWidth(), defaultSectionSize()); }
};
} // namespace

/// Cell editors: a line edit with the column's key filter, the field's length and, where
/// asked, an ellipsis button that commits the cell and emits editButtonClicked.
class DbGrid::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        const int column = index.column();
        edit->setProperty(kEditorTable, QVariant::fromValue(static_cast<void *>(m_grid->m_model->table())));
        if (Table *t = m_grid->m_model->table()) {
            const int fi = m_grid->m_model->fieldIndex(column);
            if (fi >= 0 && t->schema().fields[size_t(fi)].type == FieldType::Character)
                edit->setMaxLength(t->schema().fields[size_t(fi)].length);
        }
        auto f = m_grid->m_filters.find(column);
        if (f != m_grid->m_filters.end())
            KeyFilter::install(edit, f->second.predicate, f->second.upper);
        else
            KeyFilter::install(edit);
        if (m_grid->hasEllipsis(column)) {
            QAction *a = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            DbGrid *grid = m_grid;
            QObject::connect(a, &QAction::triggered, grid, [grid, edit, column] {
                emit grid->m_delegate->commitData(edit);
                emit grid->m_delegate->closeEditor(edit);
                emit grid->editButtonClicked(column);
            });
        }
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The same text again (the editor's own text just written) leaves the cursor alone.
        auto *edit = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (edit->text() != text)
            edit->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

    /// Tab out of the last cell (Shift+Tab out of the first, Ctrl+Tab anywhere) writes the cell
    /// and leaves the grid; a value the engine refuses keeps the editor open, with the message.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (editor && event->type() == QEvent::MouseButtonDblClick) {
            // A double click on the current cell opens its editor at the first click; the second
            // selects the whole text, as a double click on any other cell does, not one word.
            const qint64 opened = editor->property(kOpenedByClick).toLongLong();
            editor->setProperty(kOpenedByClick, QVariant());
            if (opened && QDateTime::currentMSecsSinceEpoch() - opened <= QApplication::doubleClickInterval()) {
                editor->selectAll();
                return true;
            }
        }
        if (editor && event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (m_grid->tabLeavesGrid(*k)) {
                try {
                    m_grid->writePendingCell();
                } catch (const DbError &e) {
                    appDialogs().error(QString::fromUtf8(e.what()));
                    return true;
                }
                emit closeEditor(editor, NoHint);
                m_grid->leaveGrid(tabForward(*k));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DbGrid *m_grid;
};

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    m_delegate = new Delegate(this);
    setItemDelegate(m_delegate);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(8);
    QHeaderView *v = new IndicatorHeader(this);
    v->setHighlightSections(true);   // as the view's own vertical header
    setVerticalHeader(v);
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(fontMetrics().height() + 5);
    v->setMinimumSectionSize(fontMetrics().height() + 2);
    v->setFixedWidth(14);
    v->setSectionsClickable(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::titleClicked);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
        emit cellClicked(i.row(), i.column());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        emit rowDoubleClicked(i.row());
    });
    applyMode();
}

DbGrid::~DbGrid() = default;

void DbGrid::setSource(DataSource *source, std::vector<GridColumn> columns)
{
    GridModel *old = m_model;
    m_model = new GridModel(source, std::move(columns), this);
    m_model->setEditable(m_editable);
    setModel(m_model);
    delete old;
    connect(m_model, &GridModel::currentRowChanged, this, &DbGrid::followTable);
    m_model->setPendingInputWriter([this] { writePendingCell(); });
    applyDefaultWidths();
    followTable(m_model->currentRow());
}

void DbGrid::applyDefaultWidths()
{
    if (!m_model)
        return;
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    Table *t = m_model->table();
    for (int c = 0; c < int(m_model->columns().size()); ++c) {
        const GridColumn &col = m_model->columns()[size_t(c)];
        int w = col.width;
        if (w <= 0) {
            int chars = 10;
            const int fi = m_model->fieldIndex(c);
            if (t && fi >= 0) {
                const FieldDef &d = t->schema().fields[size_t(fi)];
                chars = d.displayWidth > 0 ? d.displayWidth : d.length;
            }
            chars = qMax(chars, int(col.title.size()));
            w = chars * charWidth + 8;
        }
        // A title always shows whole, with room for the sort marker.
        const int title = horizontalHeader()->fontMetrics().horizontalAdvance(col.title) + 26;
        if (!col.title.trimmed().isEmpty())
            w = qMax(w, title);
        setColumnWidth(c, w);
    }
}

void DbGrid::setEditable(bool on)
{
    m_editable = on;
    if (m_model)
        m_model->setEditable(on);
    applyMode();
}

void DbGrid::applyMode()
{
    // A click on the current cell opens its editor at once (mouseReleaseEvent), not after the
    // double-click interval as the view's own trigger does: while that delay runs the view opens
    // no editor for a key, and when it ends it opens one over what was typed meanwhile.
    if (m_editable) {
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
        setSelectionBehavior(QAbstractItemView::SelectItems);
    } else {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes from cell to cell where cells are edited; a list of rows is one stop of the window.
    setTabKeyNavigation(m_editable);
}

void DbGrid::setSortMarker(std::function<bool(int)> marker)
{
    if (m_model)
        m_model->setSortMarker(std::move(marker));
}

void DbGrid::refreshTitles()
{
    if (m_model)
        m_model->refreshTitles();
}

void DbGrid::setEllipsisColumn(int column, bool on)
{
    m_ellipsis[column] = on;
}

bool DbGrid::hasEllipsis(int column) const
{
    auto it = m_ellipsis.find(column);
    return m_editable && it != m_ellipsis.end() && it->second;
}

void DbGrid::setColumnKeyFilter(int column, KeyFilter::Predicate predicate, bool upperCase)
{
    m_filters[column] = CellFilter{std::move(predicate), upperCase};
}

int DbGrid::currentColumn() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return i.column();
    return m_model && m_column < m_model->columnCount() ? m_column : 0;
}

void DbGrid::clickEditButton()
{
    const int c = currentColumn();
    if (hasEllipsis(c))
        emit editButtonClicked(c);
}

QLineEdit *DbGrid::openCellEditor() const
{
    if (!m_model || state() != QAbstractItemView::EditingState)
        return nullptr;
    return qobject_cast<QLineEdit *>(indexWidget(currentIndex()));
}

bool DbGrid::hasPendingCell() const
{
    QLineEdit *edit = openCellEditor();
    return edit && edit->isModified();
}

void DbGrid::writePendingCell()
{
    QLineEdit *edit = openCellEditor();
    if (m_writingCell || !edit || !edit->isModified())
        return;
    // Text typed over another table's rows (the source was switched) is not this table's.
    if (edit->property(kEditorTable).value<void *>() != static_cast<void *>(m_model->table()))
        return;
    m_writingCell = true;
    try {
        m_model->writeCell(currentIndex(), edit->text());
    } catch (...) {
        m_writingCell = false;
        throw;
    }
    m_writingCell = false;
    edit->setModified(false);
}

void DbGrid::followTable(int row)
{
    if (!m_model || m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex target = m_model->index(row, currentColumn());
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (!m_editable)
            flags |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(target, flags);
        scrollTo(target);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_column = current.column();
    if (m_syncing || !m_model || !current.isValid())
        return;
    Table *t = m_model->table();
    if (!t || current.row() == t->position())
        return;
    try {
        t->setPosition(current.row());
    } catch (const DbError &e) {
        appDialogs().error(QString::fromUtf8(e.what()));
        QTimer::singleShot(0, this, [this] { followTable(m_model->currentRow()); });
    }
}

void DbGrid::focusCell(int row, int column)
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0 || column >= m_model->columnCount())
        return;
    const QModelIndex cell = m_model->index(row, column);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
    setFocus(Qt::OtherFocusReason);
}

bool DbGrid::tabLeavesGrid(const QKeyEvent &e)
{
    if (!isTab(e) || !m_model)
        return false;
    if (!m_editable || (e.modifiers() & Qt::ControlModifier))
        return true;
    const QModelIndex here = currentIndex();
    if (!here.isValid())
        return true;
    const bool forward = tabForward(e);
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid())
        return true;
    // The view goes round from the last cell to the first (and back): there the grid ends.
    auto place = [this](const QModelIndex &i) {
        return std::pair(i.row(), horizontalHeader()->visualIndex(i.column()));
    };
    return forward ? place(next) <= place(here) : place(next) >= place(here);
}

void DbGrid::leaveGrid(bool forward)
{
    QWidget::focusNextPrevChild(forward);   // the window's order, past the cells
}

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    if (m_keyHook && m_keyHook(e)) {
        e->accept();
        return;
    }
    if (tabLeavesGrid(*e)) {
        leaveGrid(tabForward(*e));
        e->accept();
        return;
    }
    if (m_editable && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (e->modifiers() == Qt::ControlModifier) {
            clickEditButton();
            e->accept();
            return;
        }
        // Enter opens the current cell's editor (in an open editor it writes the cell).
        const QModelIndex cell = currentIndex();
        if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !cellEditorOpen() && cell.isValid()
            && (cell.flags() & Qt::ItemIsEditable)) {
            edit(cell);
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void DbGrid::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex cell = indexAt(e->position().toPoint());
    m_pressOnCurrent = m_editable && e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier
                       && cell.isValid() && cell == currentIndex() && !cellEditorOpen();
    QTableView::mousePressEvent(e);
}

void DbGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const bool onCurrent = std::exchange(m_pressOnCurrent, false) && e->button() == Qt::LeftButton;
    QTableView::mouseReleaseEvent(e);
    const QModelIndex cell = indexAt(e->position().toPoint());
    if (onCurrent && cell.isValid() && cell == currentIndex() && !cellEditorOpen()
        && (cell.flags() & Qt::ItemIsEditable) && edit(cell, AllEditTriggers, nullptr)) {
        if (QLineEdit *editor = openCellEditor())
            editor->setProperty(kOpenedByClick, QDateTime::currentMSecsSinceEpoch());
    }
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_pressOnCurrent = false;   // the view opens the editor for a double click itself
    QTableView::mouseDoubleClickEvent(e);
}

void DbGrid::saveLayout(FormStore &store, const QString &section) const
{
    if (!m_model)
        return;
    QList<int> widths;
    for (int c = 0; c < m_model->columnCount(); ++c)
        widths << columnWidth(c);
    store.saveColumnWidths(section, objectName(), widths);
}

void DbGrid::restoreLayout(FormStore &store, const QString &section)
{
    if (!m_model)
        return;
    const QList<int> widths = store.columnWidths(section, objectName());
    if (widths.size() != m_model->columnCount())
        return;
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, qMax(8, widths[c]));
}

} // namespace dv::ui
