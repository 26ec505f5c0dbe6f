// An item model over a data source: the rows the table shows, the columns a grid asks for.
#pragma once

#include "data/DataSource.h"

#include <QAbstractTableModel>
#include <QFont>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dv::ui {

/// One column of a grid.
struct GridColumn
{
    std::string field;          ///< field name
    QString title;
    int width = 0;              ///< pixels; 0 takes the field's display width in characters
    bool readOnly = false;      ///< not editable even in an editable grid
    /// What a cell shows for the field's display text (1251); the display text itself when empty.
    std::function<QString(const std::string &cp1251)> format = {};
    std::optional<QFont> font = {};
    /// 0: numbers right, everything else left.
    Qt::Alignment alignment = {};
};

/// Rows are the table's visible rows in its current order (Table::recordCount and
/// displayTextAt, so a grid costs only the rows it paints); the model resets when the set or
/// order of rows changes, marks the current row in the vertical header, and updates the current
/// row's cells when a field is written. In the editable mode setData writes through the Field
/// API (moving to the row first, putting the table into editing); a refused value is shown with
/// the engine's message and not taken.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    GridModel(DataSource *source, std::vector<GridColumn> columns, QObject *parent = nullptr);
    ~GridModel() override;

    DataSource *dataSource() const { return m_source; }
    /// The source's table when open, else nullptr.
    Table *table() const;
    const std::vector<GridColumn> &columns() const { return m_columns; }
    /// The table's field index of a column, -1 when the table has no such field.
    int fieldIndex(int column) const;
    /// The column showing a field (name without regard to case), -1 when none.
    int columnOfField(const std::string &name) const;

    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }

    /// Decides which titles show the sort marker; asked whenever the titles are painted.
    void setSortMarker(std::function<bool(int column)> marker);
    bool hasSortMarker(int column) const;
    /// Repaints the titles (after the order changed).
    void refreshTitles();

    /// The view's writer of pending input: hands the text of an open cell editor to its field.
    /// Called when the table asks for pending input (UpdateData; a refusal throws DbError and so
    /// stops the post or move) and before every reset of the rows (a refusal is shown there).
    void setPendingInputWriter(std::function<void()> writer) { m_pendingWriter = std::move(writer); }
    /// Writes a cell's text into its field: moves to the row, puts the table into editing.
    /// Unchanged text is no change (false). Throws DbError when the engine refuses the value.
    bool writeCell(const QModelIndex &index, const QString &text);

    /// The table's current row in the view, -1 when none.
    int currentRow() const;
    /// Re-reads the whole table (what a DataSetChange does).
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    /// The table's cursor is on another row now (or the rows were reset).
    void currentRowChanged(int row);

private:
    DataSource *m_source;
    std::vector<GridColumn> m_columns;
    Subscription m_subscription;
    int m_rows = 0;
    int m_current = -1;
    bool m_editable = false;
    mutable Table *m_fieldTable = nullptr;
    mutable std::vector<int> m_fieldIndex;
    std::function<bool(int)> m_sortMarker;
    std::function<void()> m_pendingWriter;
    /// The texts last shown, by row and column: while a command walks the table with its
    /// display suspended (a print with its mark filter on, say), a repaint shows these instead of
    /// rows in the walk's own order or filter. Emptied whenever the rows are reset.
    mutable std::unordered_map<quint64, std::string> m_shown;

    void onData(DataEvent event, const Field *field);
    void moveIndicator();
    void refreshFieldIndexes() const;
    std::string cellText(int row, int column) const;
};

} // namespace dv::ui
