// A Table's stored rows read by record number, and the highest value of a field: for readers
// that walk many rows without moving the cursor.
#include "data/Table.h"

#include "data/FieldCodec.h"
#include "data/RecordReader.h"
#include "data/TableImpl.h"

#include <cmath>

namespace dv {

// --- highest value ------------------------------------------------------------------------------

double Table::highestValue(int fieldIndex)
{
    // The field is checked up front, as the number and type decide which store can answer.
    requireOpen();
    if (fieldIndex < 0 || fieldIndex >= fieldCount() || d->defs[size_t(fieldIndex)].type != FieldType::Numeric)
        throw DbError("Поле номер " + std::to_string(fieldIndex) + " таблицы " + tableName() + " не числовое");
    // Without kept records there is nothing to walk, so the answer must come from the file object.
    if (!d->file.keepsRecords())
        return d->file.highestValue(fieldIndex);   // kept at open for the fields asked for
    // A key field's decoded column is handed over to save parsing the records again.
    return d->values.highest(fieldIndex, d->numbers, d->tags.keyColumn(fieldIndex));
}

// --- stored rows by record number ---------------------------------------------------------------

void Table::recordsWithValue(int fieldIndex, double value, std::vector<uint32_t> &out)
{
    requireRows();
    d->recordsWithValue(fieldIndex, value, out);
}

// Passes on each run of the field's value map, which index() builds on the first call and later
// calls reuse. One value may arrive with many records, given by first and count.
void Table::forEachValueRun(int fieldIndex,
                            const std::function<void(double value, uint32_t first, uint32_t count)> &visit)
{
    requireRows();
    d->values.index(fieldIndex, d->numbers).forEachRun([&visit](const detail::ValueRuns::Run &run) {
        visit(run.value, run.first, run.count);
    });
}

// The value comes from the codec for other field types, from the decoded key column when it can
// serve, and else from the record's bytes. The caller must pass a valid field index and record
// number.
double Table::numberAt(uint32_t record, int fieldIndex) const
{
    const FieldDef &def = d->defs[size_t(fieldIndex)];
    const char *p = storedRecord(record) + d->offsets[size_t(fieldIndex)];
    bool ok = true;
    if (def.type != FieldType::Numeric) {
        const double v = codec::numberValue(def, p, ok);
        if (!ok)
            throw DbError("Значение поля " + def.name + " таблицы " + tableName() + " не является числом");
        return v;
    }
    // The held record is read from buf, as in storedRecord(), so the column is passed over for it.
    // A NaN in the column also goes on to the parse below, which throws when the bytes are not a
    // number.
    if (int64_t(record) != d->heldRecord)
        if (const std::vector<double> *column = d->tags.keyColumn(fieldIndex);
            column && record < column->size() && !std::isnan((*column)[record]))
            return (*column)[record];
    double v = 0;
    bool null = false;
    if (!parseStoredNumber(p, def.length, v, null))
        throw DbError("Значение поля " + def.name + " таблицы " + tableName() + " не является числом");
    return v;
}

// Returns a pointer, not a copy: for the held record it points into buf and is good only until buf
// changes.
const char *Table::storedRecord(uint32_t record) const
{
    return int64_t(record) == d->heldRecord ? d->buf.data() : d->file.record(record);
}

// 0 for a closed table or one without kept records, so a loop up to this count then reads nothing.
uint32_t Table::storedRecordCount() const { return isOpen() && d->file.keepsRecords() ? d->file.recordCount() : 0; }

std::string Table::textAt(uint32_t record, int fieldIndex) const
{
    // The same choice of image as in storedRecord(), so text and number of one record agree.
    const char *r = int64_t(record) == d->heldRecord ? d->buf.data() : d->file.record(record);
    return codec::displayText(d->defs[size_t(fieldIndex)], r + d->offsets[size_t(fieldIndex)]);
}

} // namespace dv
