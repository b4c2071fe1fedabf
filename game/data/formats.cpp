/*
 * Turns the comma-separated texts inside configuration records into numbers: a pair of hit points
 * and attack for a unit type, and the unit type standing on each spawn point of a level. A text is
 * split at its commas, each part is trimmed and read strictly, and the first bad part throws a
 * ContentError. Callers pass a `where` text naming file, row and field, which opens the message.
 * LevelStats, UpgradeStats and LevelLayout pick the field of a record and build that text
 * themselves.
 */
#include "game/data/formats.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/content_error.h"
#include "game/data/res_path.h"

namespace game::data {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view trim(std::string_view s) {
    auto b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// Empty parts are kept, so positions stay true: "1,,2" gives three parts, "1," gives two, and an
// empty text gives one empty part. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        out.push_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Being [[noreturn]], it lets the default cases of the StatPairOf switches end without returning a
// reference.
[[noreturn]] void fail(std::string_view where, const std::string& what) {
    throw engine::ContentError(std::string(where) + ": " + what);
}

// A decimal number with "." as the point; blanks around and a sign are accepted.
bool parseFloat(std::string_view s, float& out) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        // The sign is taken off by hand because from_chars does not accept a leading "+". A second
        // sign, as in "+-5", is then refused by the first-character test below.
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a stat is always a plain number.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return false;
    float v = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
    // The browser build's libc++ has no floating-point from_chars; strtof reads the same plain
    // decimals in the C locale the game runs in, once anything but digits, point and exponent is out.
    if (s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    // strtof needs a terminated string, which a view into a longer text does not give.
    std::string text(s);
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so an old value would be mistaken
    // for a failure.
    errno = 0;
    v = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
#else
    // Stopping early counts as failure, so "12abc" is refused and not read as 12.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
#endif
    out = negative ? -v : v;
    return true;
}

// Accepts a whole number within 32 bits, with optional sign and blanks around; `out` is written
// only on success.
bool parseInt(std::string_view s, int32_t& out) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // One more than the maximum is let through because the sign is applied later:
        // "-2147483648" must pass. Testing after every digit also keeps v far from overflowing 64
        // bits, however long the text.
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) v = -v;
    // Refuses 2147483648 without a minus sign, the one value the loop lets through too far.
    if (v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::string levelWhere(const LevelBase& level, const char* field) {
    return std::string(ResPath::LevelBasePath) + ": Level " + std::to_string(level.Level) + ": " + field;
}

std::string upgradeWhere(const PlayerUpBase& row, const char* field) {
    return "Configs/PlayerUpBase: TNumber " + std::to_string(row.TNumber) + ": " + field;
}

}  // namespace

UnitStats ParseStatPair(std::string_view text, std::string_view where) {
    auto parts = split(text);
    // Parts after the second are ignored: "100,20,5" reads as 100 hit points and 20 attack.
    if (parts.size() < 2) fail(where, quoted(text) + " needs hit points and attack separated by \",\"");
    UnitStats out;
    if (!parseFloat(parts[0], out.blood))
        fail(where, quoted(text) + ": hit points " + quoted(parts[0]) + " is not a number");
    if (!parseFloat(parts[1], out.attack))
        fail(where, quoted(text) + ": attack " + quoted(parts[1]) + " is not a number");
    return out;
}

std::vector<int32_t> ParseLayoutValues(std::string_view text, std::string_view where) {
    auto parts = split(text);
    std::vector<int32_t> out;
    out.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        // Tested apart from parseInt to give a clearer message; a trailing comma ends up here, as
        // its last part is empty.
        if (trim(parts[i]).empty()) fail(where, "element " + std::to_string(i) + " is empty");
        int32_t v = 0;
        if (!parseInt(parts[i], v))
            fail(where, "element " + std::to_string(i) + " " + quoted(parts[i]) + " is not a whole number");
        // Only the upper end is checked. Zero and negative values pass, and ParseLayout treats
        // them as an empty place.
        if (v > 4)
            fail(where, "element " + std::to_string(i) + " is " + std::to_string(v) +
                            "; unit types run from 1 to 4");
        out.push_back(v);
    }
    return out;
}

std::vector<int32_t> ParseLayout(std::string_view text, size_t spawnPoints, std::string_view where) {
    auto values = ParseLayoutValues(text, where);
    // The result has exactly one element per spawn point, and points the text does not reach stay
    // 0.
    std::vector<int32_t> out(spawnPoints, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] < 1) continue;
        // Surplus values matter only if they place someone. With 3 spawn points "1,0,2,0" gives 1,
        // 0, 2, while "1,0,2,3" fails at element 3.
        if (i >= spawnPoints)
            fail(where, "element " + std::to_string(i) + " places a soldier but the battlefield has only " +
                            std::to_string(spawnPoints) + " spawn points");
        out[i] = values[i];
    }
    return out;
}

// Gives the field name for error texts, and null outside 1 to 4, so a caller must have checked the
// type before building a string from it.
const char* StatPairKey(int32_t bing_type) {
    switch (bing_type) {
        case 1:
            return "BuBing";
        case 2:
            return "GongJianShou";
        case 3:
            return "DunPai";
        case 4:
            return "PaoBing";
        default:
            return nullptr;
    }
}

const std::string& StatPairOf(const LevelBase& level, int32_t bing_type) {
    switch (bing_type) {
        case 1:
            return level.BuBing;
        case 2:
            return level.GongJianShou;
        case 3:
            return level.DunPai;
        case 4:
            return level.PaoBing;
        default:
            fail(levelWhere(level, "bing_type"), "unit type " + std::to_string(bing_type) + " is not 1 to 4");
    }
}

const std::string& StatPairOf(const PlayerUpBase& row, int32_t bing_type) {
    switch (bing_type) {
        case 1:
            return row.BuBing;
        case 2:
            return row.GongJianShou;
        case 3:
            return row.DunPai;
        case 4:
            return row.PaoBing;
        default:
            fail(upgradeWhere(row, "bing_type"), "unit type " + std::to_string(bing_type) + " is not 1 to 4");
    }
}

UnitStats LevelStats(const LevelBase& level, int32_t bing_type) {
    // StatPairOf has to run first: it throws for a type outside 1 to 4, so the null from
    // StatPairKey never reaches the string built in levelWhere.
    const std::string& text = StatPairOf(level, bing_type);
    return ParseStatPair(text, levelWhere(level, StatPairKey(bing_type)));
}

UnitStats UpgradeStats(const PlayerUpBase& row, int32_t bing_type) {
    // The same order as in LevelStats, for the same reason.
    const std::string& text = StatPairOf(row, bing_type);
    return ParseStatPair(text, upgradeWhere(row, StatPairKey(bing_type)));
}

std::vector<int32_t> LevelLayout(const LevelBase& level, size_t spawnPoints) {
    // The number of spawn points comes from the caller, so one layout text can pass on a large
    // battlefield and fail on a smaller one.
    return ParseLayout(level.AllPos, spawnPoints, levelWhere(level, "AllPos"));
}

}  // namespace game::data
