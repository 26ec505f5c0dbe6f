#pragma once

#include "data/DbError.h"
#include "data/Field.h"
#include "data/RecordRun.h"
#include "data/Schema.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv {

class DataSource;
class DbfFile;
namespace detail { struct SearchKey; }

enum class TableState { Inactive, Browse, Edit, Insert };

/// What a table tells its data sources.
enum class DataEvent {
    RecordChange,   ///< the cursor moved to another row
    FieldChange,    ///< a field of the current row was written (the field is given)
    DataSetChange,  ///< the set or order of visible rows changed, or notifications were switched back on
    StateChange,    ///< open/close, edit/insert/browse
    /// about to post, move, filter or change the order: bound controls and open cell editors
    /// write their pending text into the fields now (throwing DbError when it is refused)
    UpdateData,
};

/// A remembered row: valid until the table is packed or closed.
struct Bookmark
{
    int64_t record = -1;   ///< physical record number, -1 for none
    bool isValid() const { return record >= 0; }
};

/// A dBASE table with a cursor, an active index tag, a row filter and a state.
///
/// The file is read whole at open and locked exclusively for the process; each post is written
/// through to the file at once (see DbfFile), save() makes it durable. Index tags are kept in
/// memory. The view is the rows that are not deleted and pass the filter (when it is on), in the
/// order of the active tag (stored order without one). Every move, index change and filter change
/// first posts a pending edit or insert. Errors throw DbError.
class Table
{
public:
    explicit Table(const TableSchema &schema);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const TableSchema &schema() const { return m_schema; }
    /// Folder the file is looked for in; empty (the default) means the working directory.
    void setDirectory(const std::string &dir);
    const std::string &directory() const { return m_directory; }
    /// The path of the file on disk (its name matched without regard to case), or the
    /// schema's name in the folder when no such file exists.
    std::string filePath() const;

    // --- open and close -------------------------------------------------------------------
    /// Opens the file: checks that it is a dBASE III/IV table with the schema's fields (any
    /// numeric widths), locks it, reads it, builds the tags and goes to the first row.
    void open();
    /// Opens as open() does, but for reading only (a shared lock; the file may be read-only):
    /// edit, append, delete, pack and reindex are refused.
    void openReadOnly();
    /// Opens the closed ones of several tables as open() (or openReadOnly()) would, their files
    /// read and checked at the same time on threads of their own; then each becomes open and tells
    /// its data sources, in the given order. When any fails, the others are closed again and the
    /// first failure in that order is thrown.
    static void openTogether(const std::vector<Table *> &tables, bool readOnly);
    /// Opens as open() (or, with readOnly, openReadOnly()) does, every record read and checked,
    /// but keeps no row in memory: the view is empty, and what the table answers is its field
    /// layout, highestValue() of the numeric fields named in highestOf (DbError for any other),
    /// checkFile(), checkRecords() and appendToFileAndClose(). For a command that adds many rows
    /// to a table it does not show (the tool's import): its memory does not grow with the table.
    /// Whatever needs the rows (reindex, pack, appendRecords, the value maps) is refused.
    void openWithoutRows(bool readOnly, const std::vector<std::string> &highestOf);
    bool isReadOnly() const;
    /// Which reading of the file the rows come from: a number that no other reading of any table
    /// in this run has had, taken anew at every open, rebuild and pack; 0 while closed. What was
    /// taken from the rows (a record, an ID, a position) belongs to the reading it came from.
    uint64_t loadSerial() const { return isOpen() ? m_loadSerial : 0; }
    /// True after a write to the file failed: the table takes no more changes this run.
    bool writeFailed() const;
    void close();
    bool isOpen() const;
    /// Re-reads the file, repairs what an interrupted write left (a record count that
    /// disagrees with the file size, a missing end-of-file mark) and rebuilds the tags. Opens the
    /// table for the time it needs when it is closed and restores the previous state.
    void reindex();
    /// What the last reindex() had to give up to make the file whole again (Russian, naming the
    /// file), empty when nothing was lost.
    std::string repairLoss() const;
    /// Said when the code page of the open file's texts was taken without being known (a table
    /// of another writer that states none and whose letters do not tell): Russian, naming the
    /// file; empty otherwise.
    std::string codePageNotice() const;
    /// Removes the rows marked deleted for good (rewriting the file through a temporary file),
    /// rebuilds the tags and goes to the first row. The table must be open.
    void pack();
    /// Makes every posted change durable (fsync). A failed sync stops all writing to the table.
    void save();
    /// Throws TableChangedError when another program has changed the table's file since it was
    /// opened or last written by us (the save tick asks this of every table); nothing for a table
    /// open only to read.
    void checkFile();
    /// True once another program was found to have changed the file: nothing more is written.
    bool isChangedFromOutside() const;

    // --- index ----------------------------------------------------------------------------
    /// Name of the active tag, empty for the stored order.
    const std::string &indexName() const { return m_indexName; }
    /// Switches the order (tag name without regard to case, "" for the stored order); the current
    /// row stays current.
    void setIndexName(const std::string &tag);

    // --- moving ---------------------------------------------------------------------------
    void first();       ///< also sets bof()
    void last();        ///< also sets eof(), as a next() past the last row would
    void next();        ///< past the last row sets eof() and stays on the last row
    void prior();       ///< before the first row sets bof() and stays on the first row
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;           ///< no visible row

    // --- the view, for grids (no move, no notification) -------------------------------------
    int recordCount() const;        ///< visible rows
    int position() const;           ///< of the current row in the view, -1 when empty
    void setPosition(int pos);      ///< moves the cursor (posting a pending edit)
    /// A field of the visible row at pos, read without moving the cursor.
    std::string displayTextAt(int pos, int fieldIndex) const;
    std::string stringAt(int pos, int fieldIndex) const;

    // --- filter ---------------------------------------------------------------------------
    /// Filter texts understood: FIELD=number (e.g. "ID=17") and FIELD='text' (e.g. "MARK='Ц'"),
    /// in code page 1251. An empty text filters nothing. Takes effect at once when it is on.
    void setFilter(const std::string &text);
    const std::string &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // --- search on the active tag -----------------------------------------------------------
    /// Moves to the first row whose key is not below the given key; values fill the tag's
    /// leading fields in order (a text for a character field, its decimal text for a number),
    /// the missing ones count as blank. With no such row, the last row becomes current.
    void findNearest(const std::vector<std::string> &keyValues);
    /// Moves to the first row whose leading key fields equal the values exactly (texts compared
    /// blank-padded) and returns true; returns false and does not move when there is none.
    bool findKey(const std::vector<std::string> &keyValues);
    /// Whether findKey would find a row, answered without moving or posting anything: it reads
    /// the view and the records alone, so several threads may ask at once while nobody changes
    /// the table (a pending edit is not looked at: post it first).
    bool containsKey(const std::vector<std::string> &keyValues) const;

    // --- editing --------------------------------------------------------------------------
    TableState state() const { return m_state; }
    bool isEditing() const { return m_state == TableState::Edit || m_state == TableState::Insert; }
    void edit();            ///< no effect when already editing; DbError on an empty view
    void append();          ///< a new blank row that becomes current, written at post
    void post();            ///< writes the row through to the file; the row stays current
    /// Appends count whole records at once (recordLength() bytes each, the deletion flag first,
    /// fields as the open file lays them out, texts in code page 1251): the way to add many rows.
    /// A pending edit is posted first; the current row stays current; one DataSetChange.
    /// The caller vouches for the bytes: they are checked as the file loader checks them.
    /// Returns the record number of the first (records follow it one by one), for a bookmark.
    int64_t appendRecords(const char *records, size_t count);
    /// The same for records lying in several runs, in their order.
    int64_t appendRecords(const std::vector<RecordRun> &runs);
    /// Appends the runs to the file alone, saves it and closes the table: the rows never enter
    /// the table's memory. For a command that adds many rows and then leaves the table (the
    /// tool's import); see DbfFile::appendToFileAndClose. The records are not checked here: the
    /// caller has them pass checkRecords() first (on a thread of its choosing).
    void appendToFileAndClose(const std::vector<RecordRun> &runs);
    /// DbError when a record's bytes would not pass the file loader's check (as appendRecords
    /// checks them). Reads nothing but the table's field layout: safe beside other threads
    /// that do the same.
    void checkRecords(const std::vector<RecordRun> &runs) const;
    /// The length of a record of the open file, the deletion flag included.
    int recordLength() const;
    void cancel();
    /// Marks the current row deleted (in the file at once); the following row becomes current,
    /// the previous one when it was the last.
    void deleteRecord();
    /// Asks the bound controls for their pending text (UpdateData), then posts when editing or
    /// inserting (the engine's "check browse mode"). Every move, filter and order change runs it.
    void checkBrowseMode();
    /// Posts until the matching endWriteBatch() change the rows at once and reach the file at
    /// its end, in a few large writes instead of one per post: for commands that post every row
    /// in one go. Deleting, saving, packing, reindexing and closing write what is pending first.
    /// Batches nest; no effect on a closed table.
    void beginWriteBatch();
    /// Ends a batch; the outermost writes what is pending (DbError when the disk refuses; the rows
    /// then show what the file holds).
    void endWriteBatch();

    // --- bookmarks ------------------------------------------------------------------------
    Bookmark getBookmark() const;
    /// Goes to the remembered row; false (and no move) when it is deleted or not in the view.
    bool gotoBookmark(const Bookmark &b);
    void freeBookmark(Bookmark &b) { b.record = -1; }

    // --- fields ---------------------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index);
    /// By name without regard to case; DbError naming the table when there is no such field.
    Field &fieldByName(const std::string &name);
    Field *findField(const std::string &name);
    /// The highest value of a numeric field among the rows not deleted, past the filter; NaN when
    /// none has one. One pass at the first call, then kept current as rows are posted and deleted.
    double highestValue(int fieldIndex);

    // --- stored rows by record number, for readers that walk many rows (no move) ------------
    /// The records of the live rows whose numeric field holds value, in the order the filter
    /// "FIELD=value" would show them (the active tag's order; stored order without one), into out.
    /// Answered from the field's ID -> rows map, which the filter also uses.
    void recordsWithValue(int fieldIndex, double value, std::vector<uint32_t> &out);
    /// Every live record with a value in a numeric field, from the same map: visit(value, first,
    /// count) for each run of consecutive records holding one value, in ascending order of value
    /// and, within a value, of record (stored order). Records without a value are left out.
    void forEachValueRun(int fieldIndex, const std::function<void(double value, uint32_t first, uint32_t count)> &visit);
    /// A numeric field of a stored record as Field::asFloat reads it (0 for null; DbError when it
    /// is not a number). A key field of a tag is read from the tag's decoded values, any other is
    /// decoded from the record's bytes at each call (which costs less than a column per field).
    double numberAt(uint32_t record, int fieldIndex) const;
    /// A field of a stored record as Field::asString reads it.
    std::string textAt(uint32_t record, int fieldIndex) const;
    /// The bytes of a stored record (the deletion flag first, as recordLength() lays them out),
    /// the edit as it stands for the row a HeldEdit sets aside; for a RecordReader.
    const char *storedRecord(uint32_t record) const;
    /// How many records the open file holds, deleted ones included (0 when opened without rows).
    uint32_t storedRecordCount() const;

    // --- notifications --------------------------------------------------------------------
    void disableControls();
    /// The outermost call sends one DataSetChange.
    void enableControls();
    /// For a reader that moved the cursor with notifications off and has put it back on the
    /// same row, changing nothing: resumes as enableControls does, but sends nothing.
    void enableControlsUnchanged();
    bool controlsDisabled() const { return m_disableCount > 0; }

    /// Lets a reader walk a table whose current row is being edited without posting the edit:
    /// while it lives the table is in Browse with its notifications off, and the edited row
    /// reads as the edit stands wherever the walk meets it (also through numberAt and textAt);
    /// at its end the table is back on
    /// that row, in Edit, with the edit as it was. Nothing is written, nothing is sent. A table
    /// that is not in Edit (an insert, or no edit) is left alone.
    class HeldEdit
    {
    public:
        explicit HeldEdit(Table &table);
        ~HeldEdit();
        HeldEdit(const HeldEdit &) = delete;
        HeldEdit &operator=(const HeldEdit &) = delete;

    private:
        Table &m_table;
        bool m_held = false;
    };

    /// Called by DataSource; a table knows the sources that follow it.
    void attach(DataSource *source);
    void detach(DataSource *source);

    // --- used by Field --------------------------------------------------------------------
    const char *currentRecord() const;      ///< bytes of the current (or edited) row, nullptr when none
    char *editRecord();                     ///< the edit buffer; DbError unless editing
    void fieldWritten(const Field &f);      ///< sends FieldChange
    const char *recordAt(int pos) const;

    /// The physical record number of the current row, -1 when none.
    int64_t recNo() const;

    /// The definition of a field as the open file has it (its widths may differ from the
    /// schema's); the schema's before open.
    const FieldDef &fieldDef(int index) const;
    /// Where the field starts in a record (after the deletion flag), valid while open.
    int fieldOffset(int index) const;
    /// The file's name without its folder, for messages.
    std::string tableName() const;

private:
    struct Impl;
    const TableSchema &m_schema;
    std::string m_directory;
    std::string m_indexName;
    std::string m_filterText;
    bool m_filtered = false;
    TableState m_state = TableState::Inactive;
    int m_disableCount = 0;
    uint64_t m_loadSerial = 0;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<DataSource *> m_sources;
    std::unique_ptr<Impl> d;

    void notify(DataEvent event, const Field *field = nullptr);
    /// The part of opening that reads the file and builds the view (no notification).
    void readFile(bool readOnly);
    void announceOpen();
    /// The fields' widths and offsets as the open file lays them out; a new load serial.
    void takeLayout();
    void loaded();
    void requireRows() const;
    void setupOrder();
    void rebuildView();
    void refilter();
    void goFirstQuietly();
    void closeQuietly();
    /// Closes, tells the listeners, then rethrows error (when there is one).
    void closeTelling(std::exception_ptr error);
    void restoreRow(int64_t rec);
    /// Runs write, which may write what a write batch holds. When that write fails, the file has
    /// read its records back (or closed, when it could not): the rows, tags and value maps are
    /// built again from what the file holds, the current row kept where it still is and an edit
    /// in hand dropped, and the controls are told (a closed file closes the table). The error
    /// goes on as it came.
    void writePending(const std::function<void()> &write);
    void requireOpen() const;
    void requireWritable() const;
    void moveTo(int pos);
    /// The start of first/last/next/prior: the table must be open and a pending edit is posted;
    /// false, with both ends reached, when no row is visible.
    bool startMove();
    void postEdit();
    void postInsert();
    bool makeSearchKey(const std::vector<std::string> &values, detail::SearchKey &key) const;
    /// The position in the view of the first row whose leading key fields equal the values, -1
    /// for none; reads only.
    int keyPosition(const std::vector<std::string> &keyValues) const;
    friend class DataSource;
};

/// A write batch over a table for the life of a scope: end() ends it and reports a failed write;
/// a scope left by an exception ends it quietly (a failed write then stops the table's writing
/// and is reported by the next write).
class WriteBatch
{
public:
    explicit WriteBatch(Table &table) : m_table(table) { m_table.beginWriteBatch(); }
    ~WriteBatch()
    {
        if (!m_ended) {
            try {
                m_table.endWriteBatch();
            } catch (...) {
            }
        }
    }
    WriteBatch(const WriteBatch &) = delete;
    WriteBatch &operator=(const WriteBatch &) = delete;
    void end()
    {
        m_ended = true;
        m_table.endWriteBatch();
    }

private:
    Table &m_table;
    bool m_ended = false;
};

} // namespace dv
