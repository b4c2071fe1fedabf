/*
 * Reads and writes whole decimal numbers of unbounded size: a text is stripped of blanks and sign
 * and checked digit by digit before Boost sees it.
 */
#include "game/data/big_number.h"

namespace game::data {

std::optional<BigInt> ParseBigInt(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    auto b = text.find_first_not_of(blanks);
    if (b == std::string_view::npos) return std::nullopt;
    text = text.substr(b, text.find_last_not_of(blanks) - b + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // Leading zeros would make Boost read octal.
    auto first = text.find_first_not_of('0');
    // With nothing but zeros no digit is left to pass on, so "000" and "-0" both give 0.
    if (first == std::string_view::npos) return BigInt(0);
    BigInt v(std::string(text.substr(first)));
    // Negating a cpp_int yields an expression template; BigInt(...) gives both arms one type.
    return negative ? BigInt(-v) : v;
}

std::string ToDecimal(const BigInt& value) {
    return value.str();
}

}  // namespace game::data
