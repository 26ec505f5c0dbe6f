#include "data/KeyOrder.h"

#include "data/DbfFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace dv::detail {

const uint16_t *collationWeights()
{
    static const std::array<uint16_t, 256> weights = [] {
        std::vector<int> order;
        for (int b = 0; b < 256; ++b) {
            if (b == 0xA8 || b == 0xB8)
                continue;
            order.push_back(b);
            if (b == 0xC5)
                order.push_back(0xA8); // Ё after Е
            if (b == 0xE5)
                order.push_back(0xB8); // ё after е
        }
        std::array<uint16_t, 256> w{};
        for (size_t i = 0; i < order.size(); ++i)
            w[size_t(order[i])] = uint16_t(i + 1);
        w[0] = w[' '];
        return w;
    }();
    return weights.data();
}

namespace {

int compareNumbers(double a, double b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareText(const unsigned char *a, const unsigned char *b, int len)
{
    const uint16_t *w = collationWeights();
    for (int i = 0; i < len; ++i) {
        if (a[i] == b[i])
            continue;
        const int d = int(w[a[i]]) - int(w[b[i]]);
        if (d != 0)
            return d;
    }
    return 0;
}

} // namespace

void KeyOrder::set(const DbfFile *file, std::vector<KeyPart> parts)
{
    m_file = file;
    m_parts = std::move(parts);
}

int KeyOrder::compare(uint32_t a, uint32_t b) const
{
    if (a == b)
        return 0;
    const unsigned char *ra = nullptr, *rb = nullptr;
    for (const KeyPart &p : m_parts) {
        int c;
        if (p.numeric) {
            c = compareNumbers((*p.values)[a], (*p.values)[b]);
        } else {
            if (!ra) {
                ra = reinterpret_cast<const unsigned char *>(m_file->record(a));
                rb = reinterpret_cast<const unsigned char *>(m_file->record(b));
            }
            c = compareText(ra + p.offset, rb + p.offset, p.length);
        }
        if (c != 0)
            return c;
    }
    return 0;
}

int KeyOrder::compareKey(uint32_t rec, const SearchKey &key, size_t count) const
{
    const unsigned char *r = reinterpret_cast<const unsigned char *>(m_file->record(rec));
    for (size_t i = 0; i < count && i < m_parts.size(); ++i) {
        const KeyPart &p = m_parts[i];
        int c;
        if (p.numeric)
            c = compareNumbers((*p.values)[rec], key.numbers[i]);
        else
            c = compareText(r + p.offset, reinterpret_cast<const unsigned char *>(key.texts[i].data()), p.length);
        if (c != 0)
            return c;
    }
    return 0;
}

void KeyOrder::sort(std::vector<uint32_t> &rows) const
{
    if (m_parts.empty()) {
        std::sort(rows.begin(), rows.end());
        return;
    }
    // The key bytes: a character part as its collation weights less one (weights run from 1 to
    // 256 and tell bytes apart as compareText does, NUL weighing as a blank); a number as eight
    // bytes big-endian that order as compareNumbers does (null first, -0 as 0).
    size_t width = 0;
    for (const KeyPart &p : m_parts)
        width += p.numeric ? 8 : size_t(p.length);
    const size_t n = rows.size();
    std::vector<unsigned char> keys(n * width + 8);
    const uint16_t *w = collationWeights();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rec = rows[i];
        const unsigned char *r = reinterpret_cast<const unsigned char *>(m_file->record(rec));
        unsigned char *k = keys.data() + i * width;
        for (const KeyPart &p : m_parts) {
            if (p.numeric) {
                double v = (*p.values)[rec];
                uint64_t bits = 0;
                if (!std::isnan(v)) {
                    if (v == 0)
                        v = 0;
                    bits = std::bit_cast<uint64_t>(v);
                    bits = (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
                }
                for (int b = 7; b >= 0; --b, bits >>= 8)
                    k[b] = static_cast<unsigned char>(bits & 0xFF);
                k += 8;
            } else {
                for (int j = 0; j < p.length; ++j)
                    k[j] = static_cast<unsigned char>(w[r[p.offset + j]] - 1);
                k += p.length;
            }
        }
    }
    // Sorted by the first eight key bytes as one number, the rest and the record number only
    // where those are equal.
    struct Entry
    {
        uint64_t head;
        uint32_t rec;
        uint32_t index;
    };
    const size_t headWidth = std::min<size_t>(8, width);
    std::vector<Entry> entries(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t head = 0;
        const unsigned char *k = keys.data() + i * width;
        for (size_t b = 0; b < 8; ++b)
            head = (head << 8) | (b < headWidth ? k[b] : 0);
        entries[i] = {head, rows[i], uint32_t(i)};
    }
    const unsigned char *base = keys.data();
    const size_t rest = width - headWidth;
    std::sort(entries.begin(), entries.end(), [base, width, headWidth, rest](const Entry &a, const Entry &b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (rest) {
            const int c = std::memcmp(base + size_t(a.index) * width + headWidth,
                                      base + size_t(b.index) * width + headWidth, rest);
            if (c != 0)
                return c < 0;
        }
        return a.rec < b.rec;
    });
    for (size_t i = 0; i < n; ++i)
        rows[i] = entries[i].rec;
}

} // namespace dv::detail
