#include "engine/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/content_error.h"
#include "engine/utf8.h"

// The address and thread sanitisers' builds (g++ names them one way, clang another).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TF_SANITISED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TF_SANITISED_BUILD 1
#endif
#endif

namespace engine {

namespace {

// A reader for the plain JSON the assets are written in, building the very values nlohmann's parser
// builds (unsigned, signed and float numbers alike, the last of repeated keys) in a fraction of its
// time: that one keeps every character of each token for its error messages. It gives up on
// anything out of the ordinary (a byte-order mark, a number out of range, a lone surrogate, bad
// UTF-8, nesting past kDeepest, any syntax error), and the caller asks nlohmann's parser instead,
// which reads the unusual and words the errors as always.
class PlainJson {
public:
    PlainJson(const char* begin, const char* end) : p_(begin), end_(end) {}

    bool parse(nlohmann::json& out) {
        if (!value(out, 0)) return false;
        space();
        return p_ == end_;
    }

private:
    static constexpr int kDeepest = 256;

    void space() {
        // Most calls meet no white space at all: anything above a blank is not one.
        for (; p_ < end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) return;
        }
    }
    bool literal(const char* word, size_t n) {
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool value(nlohmann::json& out, int depth) {
        space();
        if (p_ == end_ || depth > kDeepest) return false;
        switch (*p_) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"':
                out = nlohmann::json::string_t();
                return string(*out.get_ptr<nlohmann::json::string_t*>());
            case 't':
                out = true;
                return literal("true", 4);
            case 'f':
                out = false;
                return literal("false", 5);
            case 'n':
                out = nullptr;
                return literal("null", 4);
            default:
                return number(out);
        }
    }

    bool object(nlohmann::json& out, int depth) {
        ++p_;
        out = nlohmann::json::object();
        auto& members = *out.get_ptr<nlohmann::json::object_t*>();
        space();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            space();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            // Read into its place in the map; a repeated key's later value replaces the earlier.
            nlohmann::json& v = members.try_emplace(members.end(), std::move(key))->second;
            if (!value(v, depth + 1)) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    bool array(nlohmann::json& out, int depth) {
        ++p_;
        out = nlohmann::json::array();
        auto& items = *out.get_ptr<nlohmann::json::array_t*>();
        space();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        // Most of the assets' lists are points and turns (three or four numbers): room for four at
        // once spares them the growth from one to two to four.
        items.reserve(4);
        for (;;) {
            if (!value(items.emplace_back(), depth + 1)) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool unit(unsigned& u) {
        if (end_ - p_ < 4) return false;
        u = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex(*p_++);
            if (h < 0) return false;
            u = u << 4 | unsigned(h);
        }
        return true;
    }
    static void utf8(unsigned c, std::string& s) {
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xF0 | (c >> 18));
            s += char(0x80 | ((c >> 12) & 0x3F));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    }
    // One well-formed UTF-8 sequence (no overlong form, no surrogate, nothing past U+10FFFF).
    bool multibyte(std::string& s) {
        const size_t n = utf8SequenceAt(std::string_view(p_, size_t(end_ - p_)), 0);
        if (n < 2) return false;
        s.append(p_, n);
        p_ += n;
        return true;
    }

    bool string(std::string& s) {
        ++p_;
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            s.append(run, size_t(p_ - run));
            if (p_ == end_) return false;
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                if (!multibyte(s)) return false;
                continue;
            }
            if (++p_ == end_) return false;
            switch (*p_++) {
                case '"':
                    s += '"';
                    break;
                case '\\':
                    s += '\\';
                    break;
                case '/':
                    s += '/';
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    unsigned u = 0;
                    if (!unit(u)) return false;
                    if (u >= 0xDC00 && u <= 0xDFFF) return false;
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        unsigned low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    }
                    utf8(u, s);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    // A decimal of at most fifteen digits and no exponent ("-0.25", "12.5"): its digits and the
    // power of ten it is divided by are both exact doubles, so the one division is rounded as the
    // full reading rounds it. Anything else is left to that reading.
    static bool shortDecimal(const char* s, const char* e, double& v) {
        static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = *s == '-';
        if (negative) ++s;
        uint64_t digits = 0;
        int count = 0, fraction = 0;
        bool point = false;
        for (; s < e; ++s) {
            if (*s == '.') {
                point = true;
                continue;
            }
            if (*s < '0' || *s > '9' || ++count > 15) return false;
            digits = digits * 10 + uint64_t(*s - '0');
            if (point) ++fraction;
        }
        v = static_cast<double>(digits) / kTens[fraction];
        if (negative) v = -v;
        return true;
    }

    bool number(nlohmann::json& out) {
        const char* start = p_;
        const auto digits = [&] {
            const char* from = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ > from;
        };
        const bool negative = p_ < end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            digits();
        }
        bool integral = true;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            integral = false;
            if (!digits()) return false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            integral = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
        }
        if (integral && negative) {
            int64_t v = 0;
            auto [end, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || end != p_) return false;
            out = v;
        } else if (integral) {
            uint64_t v = 0;
            auto [end, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || end != p_) return false;
            out = v;
        } else {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
            double v = 0;
            if (!shortDecimal(start, p_, v)) {
                auto [end, ec] = std::from_chars(start, p_, v);
                if (ec != std::errc() || end != p_ || !std::isfinite(v)) return false;
            }
            out = v;
#else
            // A standard library that reads no floats here (the browser's) leaves them to nlohmann.
            return false;
#endif
        }
        return true;
    }

    const char* p_;
    const char* end_;
};

// Read whole from an open file into `text`: none when it cannot be read or is cut short meanwhile.
std::optional<std::string> readWhole(int fd, size_t size) {
    std::optional<std::string> text(std::in_place, size, '\0');
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, text->data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < size) text.reset();
    return text;
}

}  // namespace

std::optional<std::filesystem::path> Resources::readAsset(std::string_view path,
                                                          std::optional<std::string>& text) const {
    // Each candidate opened straight away: its size is asked of the open file, no separate look
    // whether it is there first, and the text read in one piece.
    for (const char* ext : {".json", ".txt", ""}) {
        std::filesystem::path p = root_ / (std::string(path) + ext);
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // There but not to be read (no permission): it is the file, and it cannot be read.
            std::error_code ec;
            if (errno != ENOENT && errno != ENOTDIR && std::filesystem::is_regular_file(p, ec)) {
                text.reset();
                return p;
            }
            continue;
        }
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular) text = readWhole(fd, static_cast<size_t>(st.st_size));
        ::close(fd);
        if (regular) return p;
    }
    text.reset();
    return std::nullopt;
}

nlohmann::json parseJson(std::string_view text) {
    nlohmann::json parsed;
    if (PlainJson(text.data(), text.data() + text.size()).parse(parsed)) return parsed;
    return nlohmann::json::parse(text);
}

uint64_t Resources::Stamp::next() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    for (const char* ext : {".json", ".txt", ""}) {
        std::filesystem::path p = root_ / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    std::optional<std::string> text;
    readAsset(path, text);
    return text;
}

void Resources::leaveParsedToExit() {
#if !defined(TF_SANITISED_BUILD)
    using Parsed = std::map<std::string, nlohmann::json, std::less<>>;
    static auto* left = new std::vector<Parsed>();
    left->push_back(std::move(cache_));
    cache_.clear();
#endif
}

const nlohmann::json& Resources::loadJson(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::optional<std::string> read;
    auto file = readAsset(path, read);
    if (!file)
        throw ContentError("missing asset '" + std::string(path) + "' (looked in " + root_.string() + ")");
    const std::string text = std::move(read).value_or("");
    nlohmann::json parsed;
    try {
        parsed = parseJson(text);
    } catch (const nlohmann::json::exception& e) {  // torn text and out-of-range numbers alike
        throw ContentError(file->string() + ": malformed JSON: " + e.what());
    }
    return cache_.emplace(std::string(path), std::move(parsed)).first->second;
}

}  // namespace engine
