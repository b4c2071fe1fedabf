#pragma once
// Arbitrary-precision whole numbers for amounts that outgrow 64 bits (offline earnings, big gold).

#include <boost/multiprecision/cpp_int.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace game::data {

using BigInt = boost::multiprecision::cpp_int;

// Plain decimal digits with an optional sign and blanks around ("  -120 "). None for anything else:
// unlike Boost's own reader, "0x10" and "010" are not hexadecimal or octal here.
std::optional<BigInt> ParseBigInt(std::string_view text);
// Plain decimal digits, "-" first for negative values.
std::string ToDecimal(const BigInt& value);

}  // namespace game::data
