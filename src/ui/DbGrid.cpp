#include "DbGrid.h"

#include "Dialogs.h"
#include "FormStore.h"
#include "Icons.h"
#include "Text.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

namespace dv::ui {

namespace {
/// The table a cell editor was opened over (its text belongs to no other).
const char *const kEditorTable = "dv_editorTable";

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

private:
    DbGrid *m_grid;
};

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    m_delegate = new Delegate(this);
    setItemDelegate(m_delegate);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);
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
    if (m_editable) {
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        setSelectionBehavior(QAbstractItemView::SelectItems);
    } else {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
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

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    if (m_keyHook && m_keyHook(e)) {
        e->accept();
        return;
    }
    if (m_editable && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && e->modifiers() == Qt::ControlModifier) {
        clickEditButton();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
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
