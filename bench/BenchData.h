// Generated data folders for the benchmarks: table files written straight into the dBASE format
// (much faster than posting millions of rows through the engine), and the process's memory figures.
#pragma once

#include "DbfFile.h"
#include "Schema.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace dv::bench {

/// Appends records to a table file made by DbfFile::create: fields by name, formatted as dBASE
/// stores them; everything not given stays blank. The count and the end mark go in at the end.
class RawWriter
{
public:
    RawWriter(const std::string &path, const TableSchema &schema)
    {
        DbfFile::create(path, schema);
        m_file = std::fopen(path.c_str(), "r+b");
        if (!m_file)
            throw std::runtime_error("cannot open " + path);
        unsigned char h[32];
        if (std::fread(h, 1, 32, m_file) != 32)
            throw std::runtime_error("short header " + path);
        const int headerLength = h[8] | (h[9] << 8);
        const int recordLength = h[10] | (h[11] << 8);
        int offset = 1;
        for (const FieldDef &f : schema.fields) {
            m_offsets[f.name] = {offset, &f};
            offset += f.length;
        }
        std::fseek(m_file, headerLength, SEEK_SET);
        m_record.assign(size_t(recordLength), ' ');
    }

    ~RawWriter()
    {
        std::fputc(0x1A, m_file);
        const unsigned char count[4] = {uint8_t(m_count), uint8_t(m_count >> 8), uint8_t(m_count >> 16),
                                        uint8_t(m_count >> 24)};
        std::fseek(m_file, 4, SEEK_SET);
        std::fwrite(count, 1, 4, m_file);
        std::fclose(m_file);
    }
    RawWriter(const RawWriter &) = delete;
    RawWriter &operator=(const RawWriter &) = delete;

    void text(const std::string &field, const std::string &value)
    {
        const auto &[offset, def] = m_offsets.at(field);
        std::memcpy(&m_record[size_t(offset)], value.data(), std::min<size_t>(value.size(), size_t(def->length)));
    }
    void number(const std::string &field, double value)
    {
        const auto &[offset, def] = m_offsets.at(field);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%*.*f", def->length, def->decimals, value);
        std::memcpy(&m_record[size_t(offset)], buf, size_t(def->length));
    }
    void logical(const std::string &field, bool value) { text(field, value ? "T" : "F"); }

    void endRecord()
    {
        std::fwrite(m_record.data(), 1, m_record.size(), m_file);
        m_record.assign(m_record.size(), ' ');
        ++m_count;
    }

private:
    std::FILE *m_file = nullptr;
    uint32_t m_count = 0;
    std::map<std::string, std::pair<int, const FieldDef *>> m_offsets;
    std::string m_record;
};

/// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:").
inline long statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, len, key) == 0)
            return std::atol(line.c_str() + len + 1);
    return 0;
}

/// Starts a new peak ("VmHWM:") at the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace dv::bench
