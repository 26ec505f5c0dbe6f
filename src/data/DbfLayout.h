// The parts of a dBASE header and record that both the plain open and the repair check: the
// field descriptors, their match with a schema, and the values of one record.
#pragma once

#include "data/DbfFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dv::dbf {

/// Writes all of data at offset (again after a signal, on after a short write); false with errno
/// set when the system refuses.
bool writeAll(int fd, uint64_t offset, const void *data, size_t size);
/// Reads exactly size bytes at offset; false with errno set otherwise (EIO past the end).
bool readAll(int fd, uint64_t offset, void *data, size_t size);

/// What a message adds when the table, closed for its file to be replaced, could not be opened
/// again after the replace failed (fd is then -1, see platform::replaceHeldFile); else nothing.
std::string lostHoldText(int fd);

/// The field descriptors from byte 32 of head on, up to the end mark 0x0D (or the end of the
/// bytes), offsets counted from 1. descriptorsEnd receives the position of the end mark (size
/// when there is none). Empty, with why set, when a descriptor has no name or no length.
std::vector<DbfFile::Column> readColumns(const unsigned char *head, size_t size, size_t &descriptorsEnd,
                                         std::string &why);

/// Finds every field of the schema among the columns with its type and a sane width: the
/// column of each schema field and the character columns. Returns the problem in Russian, naming
/// path, or an empty text when the columns fit.
std::string matchSchema(const std::vector<DbfFile::Column> &columns, const TableSchema &schema,
                        const std::string &path, std::vector<int> &fieldColumns, std::vector<int> &textColumns);

/// One number, date or logical field of a record to check.
struct ValueCheck
{
    int offset = 0;
    int length = 0;
    int decimals = 0;
    FieldType type = FieldType::Character;
    const std::string *name = nullptr;
};

std::vector<ValueCheck> valueChecks(const std::vector<DbfFile::Column> &columns, const std::vector<int> &fieldColumns,
                                    const TableSchema &schema);

/// What a record holds: good values, values of which some are numbers written with a decimal
/// comma (an earlier build's, which a repair rewrites), or something that is no record.
enum class RecordState { Valid, CommaNumbers, Invalid };

/// The record's state; for Invalid, failed receives the check that failed (nullptr: the flag).
RecordState recordState(const char *record, const std::vector<ValueCheck> &checks, const ValueCheck **failed = nullptr);

/// Rewrites the comma numbers of a record (state CommaNumbers) with the point, in place.
void mendCommaNumbers(char *record, const std::vector<ValueCheck> &checks);

} // namespace dv::dbf
