// The fixed start of a dBASE header, read one way for the plain open and for the repair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dv::dbf {

/// A header is these 32 bytes, a descriptor of 32 bytes per field and the end mark 0x0D.
constexpr size_t kFixedHeader = 32;
constexpr size_t kDescriptorSize = 32;
/// The shortest header length that can be right: the fixed part and the end mark. (A header
/// without a descriptor is refused after this, for having no fields.)
constexpr int kShortestHeader = int(kFixedHeader) + 1;

/// What the fixed part says.
struct HeaderStart
{
    uint8_t version = 0;
    uint32_t count = 0;    ///< records
    int headerLen = 0;     ///< the offset of the first record
    int recLen = 0;        ///< the deletion flag included
    uint8_t ldid = 0;      ///< byte 29, the language driver
    bool ourVersion = false;   ///< dBASE III/IV: 0x03, or 0x83, 0x8B, 0x7B with a memo file
};

/// What to make of a version byte that is neither ours nor another known format's.
enum class UnknownVersion {
    NotATable,      ///< the plain open: the file is no dBASE table
    MaybeDamaged,   ///< the repair: perhaps ours with a damaged byte; the descriptors decide
};

/// Reads the fixed part of the open file fd at path, size bytes long. DbError, in Russian and
/// naming path, for a file too short to hold it, another program's format (FoxBASE, Visual
/// FoxPro, dBASE 5 and 7), an unknown version (as unknown says), an encrypted table, and when
/// the file cannot be read.
HeaderStart readHeaderStart(int fd, uint64_t size, const std::string &path, UnknownVersion unknown);

} // namespace dv::dbf
