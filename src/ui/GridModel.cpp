#include "ui/GridModel.h"

#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "data/NumberText.h"
#include "ui/Text.h"

#include <strings.h>

namespace dv::ui {

GridModel::GridModel(DataSource *source, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(std::move(columns))
{
    if (m_source)
        m_subscription = m_source->subscribe([this](DataEvent e, const Field *f) { onData(e, f); });
    Table *t = table();
    m_rows = t ? t->recordCount() : 0;
    m_current = t ? t->position() : -1;
}

GridModel::~GridModel() = default;

Table *GridModel::table() const
{
    Table *t = m_source ? m_source->dataSet() : nullptr;
    return t && t->isOpen() ? t : nullptr;
}

void GridModel::refreshFieldIndexes() const
{
    Table *t = table();
    if (t == m_fieldTable && m_fieldIndex.size() == m_columns.size())
        return;
    m_fieldTable = t;
    m_fieldIndex.assign(m_columns.size(), -1);
    if (t)
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_fieldIndex[i] = t->schema().fieldIndex(m_columns[i].field);
}

int GridModel::fieldIndex(int column) const
{
    refreshFieldIndexes();
    return column >= 0 && column < int(m_fieldIndex.size()) ? m_fieldIndex[size_t(column)] : -1;
}

int GridModel::columnOfField(const std::string &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (::strcasecmp(m_columns[i].field.c_str(), name.c_str()) == 0)
            return int(i);
    return -1;
}

void GridModel::setSortMarker(std::function<bool(int)> marker)
{
    m_sortMarker = std::move(marker);
    refreshTitles();
}

bool GridModel::hasSortMarker(int column) const
{
    return m_sortMarker && m_sortMarker(column);
}

void GridModel::refreshTitles()
{
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

int GridModel::currentRow() const
{
    Table *t = table();
    return t ? t->position() : -1;
}

void GridModel::reload()
{
    // A reset closes every cell editor: what one still holds goes into its field first.
    if (m_pendingWriter) {
        try {
            m_pendingWriter();
        } catch (const DbError &e) {
            appDialogs().error(QString::fromUtf8(e.what()));
        }
    }
    beginResetModel();
    Table *t = table();
    m_rows = t ? t->recordCount() : 0;
    m_current = t ? t->position() : -1;
    m_fieldTable = nullptr;
    m_shown.clear();
    endResetModel();
    refreshTitles();
    emit currentRowChanged(m_current);
}

void GridModel::moveIndicator()
{
    const int old = m_current;
    m_current = currentRow();
    if (old == m_current)
        return;
    if (old >= 0 && old < m_rows)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (m_current >= 0 && m_current < m_rows)
        emit headerDataChanged(Qt::Vertical, m_current, m_current);
}

void GridModel::onData(DataEvent event, const Field *field)
{
    Q_UNUSED(field);
    switch (event) {
    case DataEvent::DataSetChange:
        reload();
        break;
    case DataEvent::StateChange: {
        Table *t = table();
        if (!t || t->recordCount() != m_rows) {
            reload();
            break;
        }
        [[fallthrough]];
    }
    case DataEvent::FieldChange: {
        const int row = currentRow();
        if (row >= 0 && row < m_rows && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        if (event == DataEvent::StateChange) {
            moveIndicator();
            emit currentRowChanged(m_current);
        }
        break;
    }
    case DataEvent::RecordChange:
        moveIndicator();
        emit currentRowChanged(m_current);
        break;
    case DataEvent::UpdateData:
        if (m_pendingWriter)
            m_pendingWriter();
        break;
    }
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

std::string GridModel::cellText(int row, int column) const
{
    Table *t = table();
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    if (t && t->controlsDisabled()) {
        const auto it = m_shown.find(key);
        return it == m_shown.end() ? std::string() : it->second;
    }
    const int fi = fieldIndex(column);
    if (!t || fi < 0 || row < 0 || row >= t->recordCount())
        return {};
    // The current row may be being edited: show the edit buffer.
    std::string text = row == t->position() && t->state() == TableState::Edit ? t->field(fi).displayText()
                                                                             : t->displayTextAt(row, fi);
    if (m_shown.size() > 50000)   // a long scroll: keep only what is painted from now on
        m_shown.clear();
    m_shown[key] = text;
    return text;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_columns.size()))
        return {};
    const GridColumn &c = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        try {
            std::string text = cellText(index.row(), index.column());
            Table *t = table();
            const int fi = fieldIndex(index.column());
            // Numbers show the regional decimal separator; a cell editor accepts either on writing.
            if (t && fi >= 0 && t->schema().fields[size_t(fi)].type == FieldType::Numeric)
                text = numtext::shown(std::move(text));
            if (role == Qt::DisplayRole && c.format)
                return c.format(text);
            return toQ(text);
        } catch (const std::exception &) {
            return {};
        }
    case Qt::FontRole:
        if (c.font)
            return *c.font;
        return {};
    case Qt::TextAlignmentRole: {
        if (c.alignment)
            return int(c.alignment | Qt::AlignVCenter);
        Table *t = table();
        const int fi = fieldIndex(index.column());
        if (t && fi >= 0 && t->schema().fields[size_t(fi)].type == FieldType::Numeric)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= int(m_columns.size()))
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].title;
        if (role == Qt::DecorationRole && hasSortMarker(section))
            return sortDownIcon();
        return {};
    }
    if (role == Qt::DecorationRole && section == m_current)
        return rowIndicatorIcon();
    if (role == Qt::DisplayRole)
        return QString();
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && !m_columns[size_t(index.column())].readOnly && fieldIndex(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Table *t = table();
    if (!t)
        return false;
    try {
        return writeCell(index, value.toString());
    } catch (const DbError &e) {
        appDialogs().error(QString::fromUtf8(e.what()));
        return false;
    }
}

bool GridModel::writeCell(const QModelIndex &index, const QString &text)
{
    Table *t = table();
    if (!t || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Unchanged text is not a change: the row does not go into editing.
    if (text == data(index, Qt::EditRole).toString())
        return false;
    if (t->position() != index.row())
        t->setPosition(index.row());
    auto bytes = fromQ(text);
    if (!bytes)
        throw DbError("Текст содержит знаки, которых нет в кодовой странице 1251");
    if (!t->isEditing())
        t->edit();
    t->field(fieldIndex(index.column())).setAsString(*bytes);
    emit dataChanged(index, index);
    return true;
}

} // namespace dv::ui
