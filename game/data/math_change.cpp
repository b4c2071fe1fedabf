/*
 * Shortens a decimal amount by cutting its digit string, so no division or rounding takes place.
 * Text that does not parse comes back unchanged, and negative amounts match no unit and stay in
 * full.
 */
#include "game/data/math_change.h"

#include "engine/log.h"
#include "game/data/big_number.h"

namespace game::data {

std::string MathChange::OnChangeGlodNumber(const std::string& strTotal) {
    auto parsed = ParseBigInt(strTotal);
    if (!parsed) {
        // A display helper: show the text as it came rather than fail the panel that asked.
        engine::log::error("MathChange: \"" + strTotal + "\" is not a whole number");
        return strTotal;
    }
    const BigInt& v = *parsed;
    if (v < 0)
        engine::log::debug(strTotal + "<color=red>=====金币单次为  总数==================</color>" +
                           ToDecimal(v));

    static const BigInt kCap = boost::multiprecision::pow(BigInt(10), 30);
    if (v > kCap) return "999.9ae";

    struct Unit {
        unsigned exponent;
        const char* suffix;
    };
    static constexpr Unit kUnits[] = {{27, "ae"}, {24, "ad"}, {21, "ac"}, {18, "ab"}, {15, "aa"},
                                      {12, "t"},  {9, "b"},   {6, "m"},   {3, "k"}};
    std::string text = ToDecimal(v);
    // Largest unit first, so the first threshold passed is the right one. For 12345 and "k", n is
    // 5 and p is 4: the point goes in at index 2, giving "12.345", and the first 4 characters make
    // "12.3k". Exactly 1000 is not above the threshold and stays "1000".
    for (const Unit& unit : kUnits) {
        if (v <= boost::multiprecision::pow(BigInt(10), unit.exponent)) continue;
        size_t n = text.size();
        size_t p = unit.exponent + 1;  // digits of the threshold
        text.insert(n - p + 1, ".");
        return text.substr(0, n - p + 3) + unit.suffix;
    }
    return text;
}

}  // namespace game::data
