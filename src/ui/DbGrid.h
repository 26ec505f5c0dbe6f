// The data grid: a table view over a GridModel with title buttons, sort markers, a row
// indicator, an ellipsis button in chosen columns and key hooks.
#pragma once

#include "ui/GridModel.h"
#include "ui/KeyFilter.h"

#include <QTableView>

class QLineEdit;

#include <functional>
#include <map>

namespace dv::ui {

class FormStore;

/// The grid's current row and the table's cursor follow each other: moving in the grid moves
/// the table (posting a pending edit); a move of the table moves the grid. Read-only grids
/// select whole rows; editable grids edit cells through the Field API, with a key filter and
/// an ellipsis button per column when asked.
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    /// Shows the source's table with these columns (the grid owns the model).
    void setSource(DataSource *source, std::vector<GridColumn> columns);
    GridModel *gridModel() const { return m_model; }

    void setEditable(bool on);
    bool isEditable() const { return m_editable; }

    /// Which titles show the downward sort marker (asked when titles are painted).
    void setSortMarker(std::function<bool(int column)> marker);
    void refreshTitles();

    /// Columns whose cell editor carries an ellipsis button (editable grids only).
    void setEllipsisColumn(int column, bool on = true);
    bool hasEllipsis(int column) const;
    /// The key filter of a column's cell editor (empty predicate: every 1251 character).
    void setColumnKeyFilter(int column, KeyFilter::Predicate predicate, bool upperCase = false);

    /// Called for every key press before the grid handles it; true consumes the key.
    using KeyHook = std::function<bool(QKeyEvent *)>;
    void setKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }

    /// The column of the focused cell.
    int currentColumn() const;
    int columnOfField(const std::string &name) const { return m_model ? m_model->columnOfField(name) : -1; }

    /// Column widths in the form-placement store, under the grid's object name.
    void saveLayout(FormStore &store, const QString &section) const;
    void restoreLayout(FormStore &store, const QString &section);
    /// The widths the columns were given (GridColumn::width or the field's width).
    void applyDefaultWidths();

    /// Emits editButtonClicked for the current column as the ellipsis would.
    void clickEditButton();

    /// True while a cell editor is open.
    bool cellEditorOpen() const { return openCellEditor() != nullptr; }
    /// True while a cell editor is open with text typed but not yet written into its field.
    bool hasPendingCell() const;
    /// Writes the open cell editor's typed text into its field (the editor stays open); what
    /// the engine refuses throws DbError. The table's UpdateData runs this before every post,
    /// move, filter or order change, and the model before every reset.
    void writePendingCell();

    /// Makes the cell current and gives the grid the focus there (no editor is opened: the next
    /// key typed opens one).
    void focusCell(int row, int column);

signals:
    void titleClicked(int column);
    /// A click in a cell (after the current row moved there).
    void cellClicked(int row, int column);
    void editButtonClicked(int column);
    /// Double click on a row.
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class Delegate;
    GridModel *m_model = nullptr;
    Delegate *m_delegate = nullptr;
    bool m_editable = false;
    bool m_syncing = false;
    bool m_writingCell = false;
    bool m_pressOnCurrent = false;   ///< the left button went down on the current cell, no editor open
    int m_column = 0;   ///< the column of the last current cell: a reset of the rows keeps it
    KeyHook m_keyHook;
    std::map<int, bool> m_ellipsis;
    struct CellFilter { KeyFilter::Predicate predicate; bool upper = false; };
    std::map<int, CellFilter> m_filters;

    void followTable(int row);
    /// Tab or Shift+Tab (Ctrl held or not) from the current cell, an editor open or not: true when
    /// it leaves the grid (Ctrl, or past the last cell forward or the first backward).
    bool tabLeavesGrid(const QKeyEvent &e);
    void leaveGrid(bool forward);
    QLineEdit *openCellEditor() const;
    void applyMode();
    friend class Delegate;
};

} // namespace dv::ui
