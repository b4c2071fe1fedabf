#pragma once
// Numbers typed by a person (command-line values, script arguments): the whole text must be one
// plain decimal number, or it is refused.

#include <charconv>
#include <string_view>

namespace engine {

// A whole number in T's range, written in decimal digits with an optional '-'.
template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// A finite decimal number ("12", "-0.5", "1e-3"). Numbers too small for a double read as their
// nearest double (1e-320 is a number, not an error); too large ones, "inf", "nan", hexadecimal and
// surrounding spaces are refused.
bool parseDecimal(std::string_view text, double& out);

}  // namespace engine
