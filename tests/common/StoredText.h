// A field as the table's file on disk holds it, read past the engine.
#pragma once

#include "data/Table.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace dv::test {

/// The text of a field of physical record rec as the table's file holds it now (trimmed),
/// read past the engine: what a post wrote through, and nothing that is only in a buffer.
inline std::string storedText(Table &t, int64_t rec, const char *field)
{
    std::ifstream in(t.filePath(), std::ios::binary);
    std::vector<unsigned char> head(12);
    in.read(reinterpret_cast<char *>(head.data()), 12);
    const int headerLen = head[8] | (head[9] << 8);
    const int recLen = head[10] | (head[11] << 8);
    const int fi = t.schema().fieldIndex(field);
    const int len = t.fieldDef(fi).length;
    std::string bytes(size_t(len), ' ');
    in.seekg(std::streamoff(headerLen + rec * recLen + t.fieldOffset(fi)));   // the offset counts the deletion flag
    in.read(bytes.data(), len);
    const auto b = bytes.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return bytes.substr(b, bytes.find_last_not_of(' ') - b + 1);
}

} // namespace dv::test
