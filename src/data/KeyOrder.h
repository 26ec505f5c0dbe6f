#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

class DbfFile;

namespace detail {

/// The sort weight of each code page 1251 byte: byte order, except that Ё and ё come right
/// after Е and е, and NUL weighs as a blank (blank padding from other writers).
const uint16_t *collationWeights();

/// One field of an index key.
struct KeyPart
{
    int offset = 0;
    int length = 0;
    bool numeric = false;
    const std::vector<double> *values = nullptr;   ///< numeric: value per record, NaN for null
};

/// Key values to search for, one per leading key field.
struct SearchKey
{
    std::vector<std::string> texts;   ///< character parts, blank-padded to the field's length
    std::vector<double> numbers;      ///< numeric parts, NaN for null (blank)
};

/// The order of an index tag over the records of a file: key fields in turn, then record number.
/// Without parts, the stored order.
class KeyOrder
{
public:
    void set(const DbfFile *file, std::vector<KeyPart> parts);
    bool active() const { return !m_parts.empty(); }
    const std::vector<KeyPart> &parts() const { return m_parts; }

    /// Strict weak order of two records (key, then record number).
    bool less(uint32_t a, uint32_t b) const
    {
        const int c = compare(a, b);
        return c < 0 || (c == 0 && a < b);
    }
    /// Compares the keys of two records.
    int compare(uint32_t a, uint32_t b) const;
    /// Compares the first count key parts of a record with a search key.
    int compareKey(uint32_t rec, const SearchKey &key, size_t count) const;
    /// Puts records into this order, as std::sort with less() would. Each record's key is laid
    /// out once as bytes that compare as the key does, so the sort reads the records once, in
    /// the order given, instead of two at random on every comparison.
    void sort(std::vector<uint32_t> &rows) const;

private:
    const DbfFile *m_file = nullptr;
    std::vector<KeyPart> m_parts;
};

} // namespace detail
} // namespace dv
