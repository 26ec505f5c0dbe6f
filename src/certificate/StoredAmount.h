// An amount as the program stores it, read from its text without the general number reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dv {

/// A stored amount in the form the program writes it: blanks, then digits (no zero in front but
/// a lone one, at most 13 of them), '.', two digits, to the end of the field. Its text is then
/// exactly what the submission file writes of the value the engine reads from it, and that value
/// is the double nearest to its cents over 100, so neither needs the number reader. canonical is
/// false for every other form (a sign, other decimals, another writer's padding), which goes the
/// long way: the text and value are then not set.
struct StoredAmount
{
    std::string_view text;   ///< without the blanks in front
    double value = 0;        ///< what RecordReader::number reads of the field
    bool canonical = false;
    bool zero = false;       ///< "0.00"
};
/// Reads field (its text as RecordReader::text gives it: blanks and NULs at the end dropped) into
/// a, member by member: it runs for every amount of every certificate, and an amount written in
/// place is read back without waiting for a copy. Of a form not the program's only canonical
/// (false) is set.
[[gnu::always_inline]] inline void readStoredAmount(std::string_view field, StoredAmount &a)
{
    a.canonical = false;
    const size_t size = field.size();
    if (size < 4 || field[size - 3] != '.')
        return;
    const auto digitOf = [&field](size_t i) { return unsigned(static_cast<unsigned char>(field[i])) - unsigned('0'); };
    const unsigned d1 = digitOf(size - 2), d2 = digitOf(size - 1);
    if (d1 > 9 || d2 > 9)
        return;
    // The digits before the point, back to the first blank; each digit's weight from a table, so
    // that the products do not wait for one another.
    static constexpr uint64_t kPowers[] = {1,         10,         100,         1000,         10000,
                                           100000,    1000000,    10000000,    100000000,    1000000000,
                                           10000000000ULL, 100000000000ULL, 1000000000000ULL};
    constexpr size_t kMostDigits = sizeof kPowers / sizeof kPowers[0];
    uint64_t units = 0;
    size_t b = size - 3;
    for (size_t k = 0; b > 0 && k < kMostDigits; ++k, --b) {
        const unsigned d = digitOf(b - 1);
        if (d > 9)
            break;
        units += d * kPowers[k];
    }
    const size_t digits = size - 3 - b;
    if (digits == 0 || (digits > 1 && field[b] == '0'))
        return;
    // Only blanks in front (a 14th digit is not a blank either), eight at a time.
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    size_t i = 0;
    for (uint64_t word; i + 8 <= b; i += 8) {
        std::memcpy(&word, field.data() + i, 8);
        if (word != kBlanks)
            return;
    }
    for (; i < b; ++i)
        if (field[i] != ' ')
            return;
    // At most 15 digits of cents: exact as a double, and one division by 100 rounds it as the
    // number reader does.
    const uint64_t cents = units * 100 + d1 * 10 + d2;
    a.text = field.substr(b);
    a.value = double(cents) / 100.0;
    a.canonical = true;
    a.zero = cents == 0;
}

/// The same as a value.
inline StoredAmount storedAmount(std::string_view field)
{
    StoredAmount a;
    readStoredAmount(field, a);
    return a;
}

} // namespace dv
