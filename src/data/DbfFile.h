#pragma once

#include "data/OutsideChange.h"
#include "data/RecordBlock.h"
#include "data/RecordRun.h"
#include "data/Schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dv {

/// Language driver bytes (header byte 29) the engine writes and reads.
enum : uint8_t {
    kLdidNone = 0x00,     ///< not stated: 1251 or 866 as the texts show
    kLdid866 = 0x26,      ///< also 0x65
    kLdid1251 = 0xC9,     ///< what the engine writes
};

/// The dBASE file underneath a Table: header, field descriptors, records, written through with
/// checked unbuffered writes. Records in memory are always in code page 1251; a table in code
/// page 866 is converted at read and at write.
///
/// Files accepted: version 0x03 (dBASE III and IV without memo) and 0x83, 0x8B, 0x7B (with a
/// memo file, which the schemas never need). The code page of the texts: the one a ".cpg" file
/// beside the table names (1251 or 866; another is refused), else by the driver: 0xC9, 0x57,
/// 0x03 and any other unknown one read as 1251, 0x26 and 0x65 as 866; 0x00 (not stated, as
/// other writers leave it for 1251 and DOS programs for 866) as the letters in the texts show
/// (dbf::CyrillicVotes), 866 where they do not tell, which codePageNotice() then says. The header length and record length are taken from
/// the header; fields are found by name, and fields the schema does not know are kept as they are.
class DbfFile
{
public:
    /// Writes a new empty dBASE III table (version 0x03, driver 1251 unless told otherwise,
    /// end-of-file mark). Fails with DbError when the file exists.
    static void create(const std::string &path, const TableSchema &schema, uint8_t ldid = kLdid1251);

    /// A field as the file declares it.
    struct Column
    {
        std::string name;   ///< capitals
        char type = 'C';
        int offset = 0;     ///< in the record, after the deletion flag
        int length = 0;
        int decimals = 0;
    };

    DbfFile();
    ~DbfFile();
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    /// Opens the file for reading and writing, locks it exclusively, reads every record and
    /// checks it against the schema. With repair, a record count that disagrees with the records
    /// present and a missing end-of-file mark are put right in the file first. DbError naming the
    /// file on any fault; the object is then closed.
    void open(const std::string &path, const TableSchema &schema, bool repair = false);
    /// Opens for reading only, with a shared lock (other readers may open it too, no writer):
    /// every write is refused.
    void openReadOnly(const std::string &path, const TableSchema &schema);
    /// Opens as open() (or openReadOnly()) does, every record read and checked, but keeps none in
    /// memory: what stays known is the layout, the record count, and the highest value among the
    /// live records of each numeric schema field in highestOf (highestValue()). Records can then
    /// only be added by appendToFileAndClose(); record() must not be called. For a command that
    /// adds rows to a table it does not show, whose memory then does not grow with the table.
    void openWithoutRecords(const std::string &path, const TableSchema &schema, bool readOnly,
                            const std::vector<int> &highestOf);
    bool keepsRecords() const { return m_keepRecords; }
    /// After openWithoutRecords: the highest value of a field of highestOf among the live records,
    /// NaN when none holds one (DbError for a field not asked for).
    double highestValue(int field) const;
    bool isReadOnly() const { return m_readOnly; }
    /// Reads the open file again (keeping the lock), repairing as open does.
    void reload(bool repair);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    const std::string &path() const { return m_path; }
    const std::vector<Column> &columns() const { return m_columns; }
    /// The column of each schema field, in schema order.
    const std::vector<int> &fieldColumns() const { return m_fieldColumns; }
    bool isOem() const { return m_oem; }
    /// Said when the code page of the texts was taken without being known (Russian, naming the
    /// file); empty otherwise.
    const std::string &codePageNotice() const { return m_codePageNotice; }
    uint8_t ldid() const { return m_ldid; }

    uint32_t recordCount() const { return m_count; }
    /// What the last repairing load had to give up (records the header counted but the file no
    /// longer holds, an incomplete record at the end), in Russian; empty when nothing was lost.
    const std::string &repairLoss() const { return m_repairLoss; }
    int recordLength() const { return m_recLen; }
    /// The bytes of a record in code page 1251, deletion flag first.
    const char *record(uint32_t n) const
    {
        return m_blocks[n >> m_blockShift].get() + size_t(n & m_blockMask) * size_t(m_recLen);
    }
    bool isDeleted(uint32_t n) const { return record(n)[0] == '*'; }

    /// Writes a whole record (flag included) in place.
    void writeRecord(uint32_t n, const char *bytes);
    /// Writes a new record after the last one, then the end-of-file mark, then the header's count.
    uint32_t appendRecord(const char *bytes);
    /// Appends count records (recordLength() bytes each, flag included, one after another) in
    /// one batch: long writes, the end-of-file mark, then the header's count once. Returns the
    /// number of the first.
    uint32_t appendRecords(const char *bytes, size_t count);
    /// The same for records lying in several runs, in their order.
    uint32_t appendRecords(const std::vector<RecordRun> &runs);
    /// Appends the runs to the file alone, without keeping a copy in memory: each run is written
    /// from where it lies, the end-of-file mark after the last, the header's count last, then
    /// fsync. The records in memory no longer tell the file, so the file is closed afterwards
    /// (also after a failure): for a command that adds many rows and leaves the table.
    void appendToFileAndClose(const std::vector<RecordRun> &runs);
    void markDeleted(uint32_t n);
    /// fsync; a failure stops all further writing.
    void sync();
    /// Throws TableChangedError when the file is no longer the one opened and last written
    /// (another program copied over it, cut it or put another file in its place); every write
    /// is refused from then on. Each write batch and sync checks this first.
    void checkSameFile();
    /// Until the matching endBatch(), writeRecord and appendRecord change the records in memory
    /// only and the file at the end, in a few large writes (a record posted several times is
    /// written once): for commands that post thousands of rows in one go. Every other operation on
    /// the file (delete, sync, pack, reload, close) writes what is pending first. Batches nest.
    void beginBatch();
    /// Ends a batch; the outermost writes what is pending: records and end mark first, the
    /// header's count last. DbError when that fails (writing then stops, as after any failed write);
    /// the records are then read back from the file, so that memory holds what the file does.
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }
    /// How many times the records were read from the file: it grows at every open and reload,
    /// and when a failed write of a batch had them read back (the records may then differ).
    uint64_t loadCount() const { return m_loads; }
    /// Rewrites the file without the deleted records (a temporary file renamed over this one)
    /// and reads it again.
    void pack();
    /// True after a write or sync failed: every write is then refused.
    bool failed() const { return m_failed; }
    /// True once the file was found changed by another program (see checkSameFile).
    bool changedFromOutside() const { return m_changed; }

private:
    /// Records live in blocks of 2^m_blockShift records, about a megabyte each: appending never
    /// moves them, and a huge record length in a foreign header cannot demand a huge block.
    int m_blockShift = 0;
    uint32_t m_blockMask = 0;

    std::string m_path;
    const TableSchema *m_schema = nullptr;
    int m_fd = -1;
    bool m_oem = false;
    bool m_failed = false;
    bool m_readOnly = false;
    bool m_keepRecords = true;             ///< false after openWithoutRecords
    std::vector<int> m_highestFields;      ///< without records: the schema fields whose highest is kept
    std::vector<double> m_highest;         ///< their highest live values, NaN for none
    uint8_t m_ldid = 0;
    int m_headerLen = 0;
    int m_recLen = 0;
    uint32_t m_count = 0;
    std::string m_repairLoss;
    std::string m_codePageNotice;
    bool m_codePageRefused = false;        ///< the last load stopped at a .cpg of another code page
    std::vector<unsigned char> m_header;   ///< the header bytes as read (rewritten by pack)
    std::vector<Column> m_columns;
    std::vector<int> m_fieldColumns;
    std::vector<int> m_textColumns;        ///< character columns, converted for an 866 table
    std::vector<detail::RecordBlock> m_blocks;
    FileIdentity m_identity;               ///< the file as opened or as our last write left it
    bool m_changed = false;                ///< changed from outside: nothing more is written
    std::string m_changeText;
    std::vector<char> m_scratch;           ///< a record on its way to disk
    int m_batchDepth = 0;
    uint64_t m_loads = 0;
    uint32_t m_diskCount = 0;              ///< in a batch: the records the file's header counts
    std::vector<uint32_t> m_pending;       ///< in a batch: records changed or appended in memory only

    void openFile(const std::string &path, const TableSchema &schema, bool readOnly);
    void load();
    /// Checks the open file against what can be verified (the record length from the field
    /// descriptors, the header length from their count, the record count from the size) and,
    /// with write, writes a repaired copy beside it and renames it over when anything differs,
    /// filling m_repairLoss. Without write only answers whether a repair would succeed. DbError
    /// when the file cannot be repaired (it is then left as it was). See DbfRepair.cpp.
    bool repair(bool write);
    void parseHeader(const std::vector<unsigned char> &head, uint64_t fileSize);
    void ensureCapacity(uint32_t count);
    /// Whether the texts of the open file are in code page 866 (see the class comment), from the
    /// count records the header holds; sets m_codePageNotice.
    bool textIsOem(uint64_t count);
    char *recordPtr(uint32_t n);
    /// The record as it goes to disk (866 tables converted).
    void toDisk(const char *record, char *out) const;
    void toMemory(char *record) const;
    void checkWritable() const;
    /// DbError when the records are not kept (openWithoutRecords).
    void requireRecords() const;
    /// Raises highest (one per m_highestFields) to the values of count records read from the file.
    void keepHighest(const char *records, size_t count, std::vector<double> &highest) const;
    void writeAt(uint64_t offset, const void *data, size_t size);
    /// Writes what a batch holds (writePending); when a write fails, the records are read back
    /// from the file, which is closed when that fails too, and the write's error is thrown.
    void flushBatch();
    /// Writes the records a batch holds, runs of neighbours in one write each.
    void writePending();
    void stampHeader(uint32_t count, unsigned char *header7) const;
    [[noreturn]] void fail(const std::string &what) const;
};

} // namespace dv
