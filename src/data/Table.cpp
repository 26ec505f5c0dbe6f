#include "data/Table.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "data/Codepage.h"
#include "data/NameInFolder.h"
#include "data/DataSource.h"
#include "data/DbfFile.h"
#include "data/FieldCodec.h"
#include "data/Interruption.h"
#include "data/RowFilter.h"
#include "data/TableImpl.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

namespace dv {

Table::Table(const TableSchema &schema) : m_schema(schema), d(std::make_unique<Impl>())
{
    d->defs = schema.fields;
    int offset = 1;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        d->offsets.push_back(offset);
        offset += schema.fields[i].length;
        m_fields.push_back(std::make_unique<Field>(*this, int(i)));
    }
}

Table::~Table()
{
    try {
        close();
    } catch (...) {
    }
    for (DataSource *s : m_sources)
        s->m_table = nullptr;
}

void Table::setDirectory(const std::string &dir) { m_directory = dir; }

std::string Table::filePath() const
{
    std::string prefix;
    if (!m_directory.empty())
        prefix = platform::isSeparator(m_directory.back()) ? m_directory : m_directory + "/";
    const auto found = nameInFolder(m_directory.empty() ? "." : m_directory, m_schema.fileName);
    return prefix + found.value_or(m_schema.fileName);
}

std::string Table::tableName() const
{
    return d->file.isOpen() ? platform::nameOfPath(d->file.path()) : m_schema.fileName;
}

const FieldDef &Table::fieldDef(int index) const { return d->defs[size_t(index)]; }

int Table::fieldOffset(int index) const { return d->offsets[size_t(index)]; }

// --- open and close -----------------------------------------------------------------------------

bool Table::isOpen() const { return m_state != TableState::Inactive; }

void Table::open()
{
    if (isOpen())
        return;
    readFile(false);
    announceOpen();
}

void Table::openReadOnly()
{
    if (isOpen())
        return;
    readFile(true);
    announceOpen();
}

void Table::readFile(bool readOnly)
{
    if (readOnly)
        d->file.openReadOnly(filePath(), m_schema);
    else
        d->file.open(filePath(), m_schema, false);
    loaded();
}

void Table::announceOpen()
{
    m_state = TableState::Browse;
    notify(DataEvent::StateChange);
    notify(DataEvent::DataSetChange);
}

void Table::openTogether(const std::vector<Table *> &tables, bool readOnly)
{
    std::vector<Table *> closed;
    for (Table *t : tables)
        if (!t->isOpen())
            closed.push_back(t);
    // Reading and checking a file touches nothing but its own table: one thread each. What
    // follows (state, notifications) stays on the calling thread, in the given order.
    std::vector<std::exception_ptr> errors(closed.size());
    {
        std::vector<std::thread> readers;
        for (size_t i = 0; i < closed.size(); ++i)
            readers.emplace_back([&closed, &errors, i, readOnly] {
                try {
                    closed[i]->readFile(readOnly);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            });
        for (std::thread &r : readers)
            r.join();
    }
    for (size_t i = 0; i < closed.size(); ++i) {
        if (!errors[i])
            continue;
        for (size_t j = 0; j < closed.size(); ++j)
            if (!errors[j])
                closed[j]->closeQuietly();
        std::rethrow_exception(errors[i]);
    }
    // All are open before the first tells its sources: a source of one (the register following
    // its current certificate) may set another's filter.
    for (Table *t : closed)
        t->m_state = TableState::Browse;
    for (Table *t : closed)
        t->announceOpen();
}

bool Table::isReadOnly() const { return d->file.isOpen() && d->file.isReadOnly(); }

bool Table::writeFailed() const { return d->file.isOpen() && d->file.failed(); }

void Table::requireWritable() const
{
    requireOpen();
    if (isReadOnly())
        throw DbError("Таблица " + tableName() + " открыта только для чтения");
}

void Table::takeLayout()
{
    static std::atomic<uint64_t> readings{0};   // tables are read on threads of their own
    m_loadSerial = ++readings;
    const auto &columns = d->file.columns();
    const auto &map = d->file.fieldColumns();
    for (size_t i = 0; i < m_schema.fields.size(); ++i) {
        const DbfFile::Column &c = columns[size_t(map[i])];
        FieldDef &def = d->defs[i];
        def = m_schema.fields[i];
        def.length = c.length;
        def.decimals = def.type == FieldType::Numeric ? c.decimals : 0;
        d->offsets[i] = c.offset;
    }
}

void Table::openWithoutRows(bool readOnly, const std::vector<std::string> &highestOf)
{
    if (isOpen())
        return;
    std::vector<int> fields;
    for (const std::string &name : highestOf) {
        const int f = m_schema.fieldIndex(name);
        if (f < 0 || m_schema.fields[size_t(f)].type != FieldType::Numeric)
            throw DbError("В таблице " + tableName() + " нет числового поля " + cp::utf8From1251(name));
        fields.push_back(f);
    }
    d->file.openWithoutRecords(filePath(), m_schema, readOnly, fields);
    takeLayout();
    d->tags.load(m_schema, d->numbers);   // no record: empty key columns
    d->values.clear();
    d->buf.clear();
    setupOrder();
    rebuildView();
    goFirstQuietly();
    announceOpen();
}

void Table::requireRows() const
{
    requireOpen();
    if (!d->file.keepsRecords())
        throw DbError("Таблица " + tableName() + " открыта без строк: в неё можно только дописать строки");
}

void Table::loaded()
{
    takeLayout();
    d->tags.load(m_schema, d->numbers);
    d->values.clear();
    d->buf.clear();
    setupOrder();
    rebuildView();
    goFirstQuietly();
}

void Table::rebuildView()
{
    if (!d->file.keepsRecords()) {
        d->view.assign({});   // no row is kept to show
        return;
    }
    const uint32_t n = d->file.recordCount();
    const bool filtering = m_filtered && !d->filter.empty;
    if (!filtering && d->tag >= 0) {
        d->view = d->tags.rowsOf(d->tag, d->file);
        return;
    }
    std::vector<uint32_t> view;
    if (filtering && d->filter.byNumber && d->defs[size_t(d->filter.field)].type == FieldType::Numeric) {
        d->recordsWithValue(d->filter.field, d->filter.number, view);
    } else if (d->tag >= 0) {
        d->tags.rowsOf(d->tag, d->file).forEach([&](uint32_t rec) {
            if (d->passes(d->file.record(rec), true))
                view.push_back(rec);
        });
    } else {
        if (!filtering)
            view.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const char *r = d->file.record(i);
            if (r[0] != '*' && d->passes(r, filtering))
                view.push_back(i);
        }
    }
    d->view.assign(view);
}

void Table::goFirstQuietly()
{
    d->pos = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
}

void Table::close()
{
    if (!isOpen())
        return;
    std::exception_ptr error;
    if (isEditing()) {
        try {
            post();
        } catch (...) {
            error = std::current_exception();
        }
    }
    closeTelling(error);
}

void Table::closeTelling(std::exception_ptr error)
{
    closeQuietly();
    notify(DataEvent::StateChange);
    notify(DataEvent::DataSetChange);
    if (error)
        std::rethrow_exception(error);
}

void Table::closeQuietly()
{
    d->file.close();
    d->view.clear();
    d->tags.clear();
    d->values.clear();
    d->buf.clear();
    d->pos = -1;
    d->eof = d->bof = true;
    m_state = TableState::Inactive;
}

void Table::reindex()
{
    d->repairLoss.clear();
    if (!isOpen()) {
        DbfFile file;
        file.open(filePath(), m_schema, true);
        d->repairLoss = file.repairLoss();
        return;
    }
    requireWritable();
    requireRows();
    checkBrowseMode();
    const int64_t rec = recNo();
    try {
        d->file.reload(true);
        d->repairLoss = d->file.repairLoss();
    } catch (...) {
        closeQuietly();
        notify(DataEvent::StateChange);
        throw;
    }
    loaded();
    restoreRow(rec);
    notify(DataEvent::DataSetChange);
}

std::string Table::repairLoss() const
{
    return d->repairLoss;
}

std::string Table::codePageNotice() const
{
    return isOpen() ? d->file.codePageNotice() : std::string();
}

void Table::pack()
{
    requireWritable();
    requireRows();
    checkBrowseMode();
    try {
        d->file.pack();
    } catch (...) {
        if (!d->file.isOpen()) {
            closeQuietly();
            notify(DataEvent::StateChange);
        } else {
            const int64_t rec = recNo();
            loaded();
            restoreRow(rec);
        }
        notify(DataEvent::DataSetChange);
        throw;
    }
    loaded();
    notify(DataEvent::DataSetChange);
}

void Table::save()
{
    if (isOpen() && !isReadOnly())
        writePending([this] { d->file.sync(); });
}

void Table::checkFile()
{
    if (isOpen() && !isReadOnly())
        d->file.checkSameFile();
}

bool Table::isChangedFromOutside() const
{
    return d->file.changedFromOutside();
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw DbError("Таблица " + tableName() + " не открыта");
}

void Table::restoreRow(int64_t rec)
{
    const int p = rec >= 0 ? d->findInView(uint32_t(rec)) : -1;
    if (p >= 0) {
        d->pos = p;
        d->bof = d->eof = false;
    } else {
        goFirstQuietly();
    }
}

// --- moving ---------------------------------------------------------------------------------------

void Table::moveTo(int pos)
{
    const int64_t before = recNo();
    d->pos = pos;
    if (recNo() != before)
        notify(DataEvent::RecordChange);
}

bool Table::startMove()
{
    requireOpen();
    checkBrowseMode();
    if (d->view.empty()) {
        d->eof = d->bof = true;
        return false;
    }
    return true;
}

void Table::first()
{
    if (!startMove())
        return;
    moveTo(0);
    d->bof = true;
    d->eof = false;
}

void Table::last()
{
    if (!startMove())
        return;
    moveTo(int(d->view.size()) - 1);
    d->eof = true;
    d->bof = false;
}

void Table::next()
{
    stopIfInterrupted();
    if (!startMove())
        return;
    d->bof = false;
    if (d->pos + 1 < int(d->view.size())) {
        moveTo(d->pos + 1);
        d->eof = false;
    } else {
        d->eof = true;
    }
}

void Table::prior()
{
    if (!startMove())
        return;
    d->eof = false;
    if (d->pos > 0) {
        moveTo(d->pos - 1);
        d->bof = false;
    } else {
        d->bof = true;
    }
}

bool Table::eof() const { return !isOpen() || d->eof; }

bool Table::bof() const { return !isOpen() || d->bof; }

bool Table::isEmpty() const { return d->view.empty(); }

int Table::recordCount() const { return int(d->view.size()); }

int Table::position() const { return d->pos; }

void Table::setPosition(int pos)
{
    requireOpen();
    checkBrowseMode();
    if (d->view.empty())
        return;
    moveTo(std::clamp(pos, 0, int(d->view.size()) - 1));
    d->eof = d->bof = false;
}

const char *Table::recordAt(int pos) const
{
    if (pos < 0 || pos >= int(d->view.size()))
        return nullptr;
    const int64_t rec = d->view[size_t(pos)];
    return rec == d->heldRecord ? d->buf.data() : d->file.record(rec);
}

std::string Table::displayTextAt(int pos, int fieldIndex) const
{
    const char *r = recordAt(pos);
    if (!r || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return codec::displayText(d->defs[size_t(fieldIndex)], r + d->offsets[size_t(fieldIndex)]);
}

std::string Table::stringAt(int pos, int fieldIndex) const { return displayTextAt(pos, fieldIndex); }

// --- filter ---------------------------------------------------------------------------------------

void Table::setFilter(const std::string &text)
{
    detail::RowFilter f = detail::RowFilter::parse(text, m_schema, tableName());
    if (isOpen())
        checkBrowseMode();
    m_filterText = text;
    d->filter = std::move(f);
    if (isOpen() && m_filtered)
        refilter();
}

void Table::setFiltered(bool on)
{
    if (isOpen())
        checkBrowseMode();
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (isOpen())
        refilter();
}

void Table::refilter()
{
    const int64_t before = recNo();
    rebuildView();
    goFirstQuietly();
    (void)before;
    notify(DataEvent::DataSetChange);
}

// --- editing --------------------------------------------------------------------------------------

void Table::edit()
{
    requireWritable();
    if (isEditing())
        return;
    if (d->view.empty())
        throw DbError("Таблица " + tableName() + " пуста: изменять нечего");
    d->buf.assign(d->file.record(d->view[size_t(d->pos)]), size_t(d->file.recordLength()));
    m_state = TableState::Edit;
    notify(DataEvent::StateChange);
}

void Table::append()
{
    requireWritable();
    checkBrowseMode();
    d->buf.assign(size_t(d->file.recordLength()), ' ');
    d->prevPos = d->pos;
    m_state = TableState::Insert;
    notify(DataEvent::StateChange);
    notify(DataEvent::DataSetChange);
}

void Table::post()
{
    if (!isEditing())
        return;
    notify(DataEvent::UpdateData);
    if (m_state == TableState::Edit)
        postEdit();
    else
        postInsert();
    m_state = TableState::Browse;
    d->buf.clear();
    notify(DataEvent::StateChange);
    notify(DataEvent::DataSetChange);
}

void Table::postEdit()
{
    const uint32_t rec = d->view[size_t(d->pos)];
    const char *stored = d->file.record(rec);
    if (std::memcmp(stored, d->buf.data(), d->buf.size()) == 0)
        return;
    const std::vector<std::pair<int, double>> before = d->values.mappedValues(rec, d->numbers);
    // Only the tags whose key bytes change move the row; the view moves when the active tag is
    // one of them or the row leaves the filter. In a write batch (a command posting every row)
    // another tag whose key changes is dropped instead, and sorted again once when next used.
    if (d->file.inBatch())
        d->tags.dropChanging(d->tag, stored, d->buf.data());
    const std::vector<int> tagPositions = d->tags.positions(rec, d->file, d->buf.data());
    const bool viewKeyChanges = d->order.active() && d->tags.keyDiffers(size_t(d->tag), stored, d->buf.data());
    const std::string image = d->values.keepsHighest() ? std::string(stored, d->buf.size()) : std::string();
    d->file.writeRecord(rec, d->buf.data());
    if (!image.empty())
        d->values.trackHighest(image.data(), d->file.record(rec), d->numbers);
    d->values.rewritten(rec, before, d->numbers);
    d->tags.setKeyValues(rec, d->numbers);
    d->tags.erase(tagPositions);
    d->tags.insert(rec, &tagPositions);
    const bool passes = d->passes(d->file.record(rec), m_filtered);
    if (passes && !viewKeyChanges) {
        d->eof = d->bof = false;
        return;
    }
    d->view.erase(size_t(d->pos));
    if (passes) {
        d->insertIntoView(rec);
    } else if (d->view.empty()) {
        d->pos = -1;
        d->eof = d->bof = true;
        return;
    } else {
        d->pos = std::min(d->pos, int(d->view.size()) - 1);
    }
    d->eof = d->bof = false;
}

void Table::postInsert()
{
    const uint32_t rec = d->file.appendRecord(d->buf.data());
    d->values.trackHighest(nullptr, d->file.record(rec), d->numbers);
    d->values.added(rec, d->numbers);
    d->tags.setKeyValues(rec, d->numbers);
    d->tags.insert(rec);
    if (d->passes(d->file.record(rec), m_filtered)) {
        d->insertIntoView(rec);
        d->eof = d->bof = false;
    } else {
        d->pos = d->view.empty() ? -1 : std::clamp(d->prevPos, 0, int(d->view.size()) - 1);
    }
}

int64_t Table::appendRecords(const char *records, size_t count)
{
    return appendRecords(std::vector<RecordRun>{{records, count}});
}

void Table::checkRecords(const std::vector<RecordRun> &runs) const
{
    requireOpen();
    const size_t recLen = size_t(d->file.recordLength());
    for (const RecordRun &run : runs)
        for (size_t i = 0; i < run.count; ++i) {
            const char *r = run.bytes + i * recLen;
            for (size_t f = 0; f < d->defs.size(); ++f)
                if (!codec::validStored(d->defs[f].type, r + d->offsets[f], d->defs[f].length))
                    throw DbError("Значение поля " + d->defs[f].name + " не подходит для таблицы " + tableName());
        }
}

void Table::appendToFileAndClose(const std::vector<RecordRun> &runs)
{
    requireWritable();
    checkBrowseMode();
    // the file is closed by then, failed or not: the table goes with it
    std::exception_ptr error;
    try {
        d->file.appendToFileAndClose(runs);
    } catch (...) {
        error = std::current_exception();
    }
    closeTelling(error);
}

int64_t Table::appendRecords(const std::vector<RecordRun> &runs)
{
    requireWritable();
    requireRows();
    checkBrowseMode();
    size_t count = 0;
    for (const RecordRun &run : runs)
        count += run.count;
    if (count == 0)
        return -1;
    checkRecords(runs);
    const int64_t current = recNo();
    uint32_t first = 0;
    writePending([&] { first = d->file.appendRecords(runs); });
    const uint32_t end = first + uint32_t(count);
    for (uint32_t rec = first; rec < end; ++rec) {
        d->values.added(rec, d->numbers);
        d->values.trackHighest(nullptr, d->file.record(rec), d->numbers);
        d->tags.setKeyValues(rec, d->numbers);
    }
    // the tags are sorted again on their next use: cheaper than an insertion per row
    d->tags.dropAll();
    rebuildView();
    restoreRow(current);
    notify(DataEvent::DataSetChange);
    return first;
}

int Table::recordLength() const
{
    requireOpen();
    return d->file.recordLength();
}

void Table::cancel()
{
    if (!isEditing())
        return;
    if (m_state == TableState::Insert)
        d->pos = d->prevPos;
    m_state = TableState::Browse;
    d->buf.clear();
    notify(DataEvent::StateChange);
    notify(DataEvent::DataSetChange);
}

void Table::deleteRecord()
{
    requireWritable();
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    if (m_state == TableState::Edit) {
        m_state = TableState::Browse;
        d->buf.clear();
        notify(DataEvent::StateChange);
    }
    if (d->view.empty())
        throw DbError("Таблица " + tableName() + " пуста: удалять нечего");
    const uint32_t rec = d->view[size_t(d->pos)];
    const std::vector<int> tagPositions = d->tags.positions(rec, d->file);
    writePending([&] { d->file.markDeleted(rec); });
    d->values.trackHighest(d->file.record(rec), nullptr, d->numbers);   // the values stay behind the flag
    d->tags.erase(tagPositions);
    d->values.removed(rec, d->numbers);
    d->view.erase(size_t(d->pos));
    if (d->view.empty()) {
        d->pos = -1;
        d->eof = d->bof = true;
    } else if (d->pos >= int(d->view.size())) {
        d->pos = int(d->view.size()) - 1;
        d->eof = true;
        d->bof = false;
    } else {
        d->eof = d->bof = false;
    }
    notify(DataEvent::DataSetChange);
}

void Table::beginWriteBatch()
{
    if (d->file.isOpen())
        d->file.beginBatch();
}

void Table::endWriteBatch()
{
    if (d->file.isOpen())
        writePending([this] { d->file.endBatch(); });
}

void Table::writePending(const std::function<void()> &write)
{
    const uint64_t loads = d->file.loadCount();
    const int64_t rec = recNo();
    try {
        write();
    } catch (...) {
        if (!d->file.isOpen()) {
            closeTelling(std::current_exception());
        } else if (d->file.loadCount() != loads) {
            // the table takes no more changes: an edit in hand could not be posted anyway
            if (isEditing()) {
                m_state = TableState::Browse;
                notify(DataEvent::StateChange);
            }
            loaded();
            restoreRow(rec);
            notify(DataEvent::DataSetChange);
        }
        throw;
    }
}

void Table::checkBrowseMode()
{
    // Text still held by a bound control or an open cell editor is part of the pending edit:
    // the controls write it now (which may put the row into editing), then the row is posted.
    if (isOpen() && !isEditing())
        notify(DataEvent::UpdateData);
    if (isEditing())
        post();
}

// --- bookmarks ------------------------------------------------------------------------------------

Bookmark Table::getBookmark() const { return Bookmark{recNo()}; }

bool Table::gotoBookmark(const Bookmark &b)
{
    requireOpen();
    checkBrowseMode();
    if (!b.isValid() || !d->file.keepsRecords() || b.record >= int64_t(d->file.recordCount())
        || d->file.isDeleted(uint32_t(b.record)))
        return false;
    const int p = d->findInView(uint32_t(b.record));
    if (p < 0)
        return false;
    moveTo(p);
    d->eof = d->bof = false;
    return true;
}

// --- fields ---------------------------------------------------------------------------------------

Field &Table::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DbError("В таблице " + tableName() + " нет поля номер " + std::to_string(index));
    return *m_fields[size_t(index)];
}

Field &Table::fieldByName(const std::string &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DbError("В таблице " + tableName() + " нет поля " + cp::utf8From1251(name));
}

Field *Table::findField(const std::string &name)
{
    const int i = m_schema.fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

const char *Table::currentRecord() const
{
    if (isEditing())
        return d->buf.data();
    if (!isOpen() || d->pos < 0)
        return nullptr;
    return recordAt(d->pos);
}

Table::HeldEdit::HeldEdit(Table &table) : m_table(table)
{
    if (table.m_state != TableState::Edit)
        return;
    table.disableControls();
    table.d->heldRecord = table.d->view[size_t(table.d->pos)];
    table.m_state = TableState::Browse;
    m_held = true;
}

Table::HeldEdit::~HeldEdit()
{
    if (!m_held)
        return;
    Impl &d = *m_table.d;
    const int64_t rec = d.heldRecord;
    if (d.pos < 0 || d.view[size_t(d.pos)] != rec) {
        try {
            m_table.gotoBookmark(Bookmark{rec});
        } catch (...) {
            // Nothing was changed while held: the row is still in the view.
        }
    }
    d.heldRecord = -1;
    m_table.m_state = TableState::Edit;
    m_table.enableControlsUnchanged();
}

char *Table::editRecord()
{
    if (!isEditing())
        throw DbError("Таблица " + tableName() + " не в режиме редактирования");
    return d->buf.data();
}

void Table::fieldWritten(const Field &f) { notify(DataEvent::FieldChange, &f); }

int64_t Table::recNo() const
{
    if (m_state == TableState::Insert || !isOpen() || d->pos < 0)
        return -1;
    return d->view[size_t(d->pos)];
}

// --- notifications --------------------------------------------------------------------------------

void Table::disableControls() { ++m_disableCount; }

void Table::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notify(DataEvent::DataSetChange);
}

void Table::enableControlsUnchanged()
{
    if (m_disableCount > 0)
        --m_disableCount;
}

void Table::attach(DataSource *source)
{
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void Table::detach(DataSource *source)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void Table::notify(DataEvent event, const Field *field)
{
    if (m_disableCount > 0 || m_sources.empty())
        return;
    // The sources as they were when the event came (one may detach another): a copy on the stack
    // for the usual few, so that a notification costs no allocation.
    constexpr size_t kFew = 8;
    DataSource *few[kFew];
    std::vector<DataSource *> many;
    DataSource **sources = few;
    const size_t count = m_sources.size();
    if (count <= kFew) {
        std::copy(m_sources.begin(), m_sources.end(), few);
    } else {
        many = m_sources;
        sources = many.data();
    }
    for (size_t i = 0; i < count; ++i)
        if (std::find(m_sources.begin(), m_sources.end(), sources[i]) != m_sources.end())
            sources[i]->dispatch(event, field);
}

} // namespace dv
