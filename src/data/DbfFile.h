#pragma once

#include "Schema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

/// Language driver bytes (header byte 29) the engine writes and reads.
enum : uint8_t {
    kLdidNone = 0x00,     ///< not stated: read as code page 866 (the DOS-era files that carry no driver)
    kLdid866 = 0x26,      ///< also 0x65
    kLdid1251 = 0xC9,     ///< what the engine writes
};

/// The dBASE file underneath a Table: header, field descriptors, records, written through with
/// checked unbuffered writes. Records in memory are always in code page 1251; a table in code
/// page 866 is converted at read and at write.
class DbfFile
{
public:
    /// Writes a new empty dBASE III table (version 0x03, driver 1251 unless told otherwise,
    /// end-of-file mark). Fails with DbError when the file exists.
    static void create(const std::string &path, const TableSchema &schema, uint8_t ldid = kLdid1251);
};

} // namespace dv
