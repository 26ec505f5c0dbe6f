#include "certificate/StoredAmount.h"

#include <cstddef>
#include <cstring>

namespace dv {

StoredAmount storedAmount(std::string_view field)
{
    const size_t size = field.size();
    if (size < 4 || field[size - 3] != '.')
        return {};
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    if (!digit(field[size - 1]) || !digit(field[size - 2]))
        return {};
    // The digits before the point, back to the first blank.
    size_t b = size - 3;
    while (b > 0 && digit(field[b - 1]))
        --b;
    const size_t digits = size - 3 - b;
    // Blanks in front, eight at a time.
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    size_t i = 0;
    for (uint64_t word; i + 8 <= b; i += 8) {
        std::memcpy(&word, field.data() + i, 8);
        if (word != kBlanks)
            return {};
    }
    for (; i < b; ++i)
        if (field[i] != ' ')
            return {};
    if (digits == 0 || digits > 13 || (digits > 1 && field[b] == '0'))
        return {};
    // At most 15 digits of cents: exact as a double, and one division by 100 rounds it as the
    // number reader does.
    uint64_t cents = 0;
    for (size_t d = b; d < size - 3; ++d)
        cents = cents * 10 + unsigned(field[d] - '0');
    cents = cents * 100 + unsigned(field[size - 2] - '0') * 10 + unsigned(field[size - 1] - '0');
    return {field.substr(b), double(cents) / 100.0, true, cents == 0};
}

} // namespace dv
