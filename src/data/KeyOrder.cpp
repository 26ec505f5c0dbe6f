#include "KeyOrder.h"

#include "DbfFile.h"

#include <array>
#include <cmath>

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

} // namespace dv::detail
