/*
 * Turns a comma-separated line of key=value pairs into network settings. Each pair is cut out,
 * split at its first equals sign and checked by its key's own rule, with the numeric helpers
 * refusing text that is not a number from end to end. Values gather in a copy that replaces the
 * caller's settings only when the whole line is good.
 */
#include "adnet/settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace adnet {

namespace {

// The whole text must be used up, so "2x" is refused, and so are infinity and NaN. The result may
// be written even on failure, so callers must not use it then.
bool number(std::string_view text, double& out) {
    if (text.empty()) return false;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
    // The browser build's libc++ has no floating-point from_chars: strtod on plain decimals.
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    // strtod needs a terminating null, which a string_view does not promise.
    std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an old error would look like a new
    // one.
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out);
#else
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
#endif
}

// Load and advert times are kept to what a real network could take, so a typo cannot hang a run.
constexpr double kMaxSeconds = 600;

bool seconds(std::string_view text, double& out) {
    return number(text, out) && out >= 0 && out <= kMaxSeconds;
}

}  // namespace

bool parseNetworkSettings(std::string_view text, NetworkSettings& out, std::string& error) {
    // Keys that are not named keep the values the caller passed in.
    NetworkSettings s = out;
    if (text.empty()) {
        error = "empty network settings (expected key=value pairs: fill, load, init, length, cap, seed)";
        return false;
    }
    size_t start = 0;
    // The comparison includes the end so that a trailing comma yields an empty last pair, which is
    // refused. For "fill=0.5,load=2", 15 characters long, start goes 0, 9, 16 and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view pair = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        auto bad = [&](const std::string& expected) {
            error = "bad network setting '" + std::string(pair) + "' (" + expected + ")";
            return false;
        };
        if (eq == std::string_view::npos) return bad("expected key=value");
        if (key == "fill") {
            if (!number(value, s.fill) || s.fill < 0 || s.fill > 1)
                return bad("fill is a chance from 0 to 1");
        } else if (key == "load") {
            if (value == "fail") {
                // The load times are left alone; a later load=2 in the same line turns the failure
                // off again.
                s.loadFails = true;
                continue;
            }
            s.loadFails = false;
            // "1-3" splits into 1 and 3, while "-1" leaves an empty minimum and is refused. Equal
            // ends are allowed, reversed ones are not.
            size_t dash = value.find('-');
            if (dash == std::string_view::npos) {
                if (!seconds(value, s.loadMin)) return bad("load is seconds, MIN-MAX seconds or fail");
                s.loadMax = s.loadMin;
            } else if (!seconds(value.substr(0, dash), s.loadMin) ||
                       !seconds(value.substr(dash + 1), s.loadMax) || s.loadMax < s.loadMin) {
                return bad("load is seconds, MIN-MAX seconds or fail");
            }
        } else if (key == "init") {
            if (value == "fail")
                s.initFails = true;
            else if (value == "ok")
                s.initFails = false;
            else
                return bad("init is ok or fail");
        } else if (key == "length") {
            if (!seconds(value, s.length) || s.length <= 0) return bad("length is seconds above 0");
        } else if (key == "cap") {
            if (!seconds(value, s.fullScreenCap)) return bad("cap is seconds from 0 to 600");
        } else if (key == "seed") {
            // Reading into an unsigned type takes no minus sign, and a number above 64 bits is
            // reported as out of range, so both are refused.
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), s.seed);
            if (value.empty() || ec != std::errc() || p != value.data() + value.size())
                return bad("seed is a whole number");
        } else {
            return bad("unknown key; expected fill, load, init, length, cap or seed");
        }
    }
    // Reached only when every pair was accepted; for a repeated key the last value wins.
    out = s;
    return true;
}

}  // namespace adnet
