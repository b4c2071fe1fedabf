#include "engine/parse_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

bool parseDecimal(std::string_view text, double& out) {
    if (text.empty() || text.size() > 400) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    // ERANGE with a finite result is an underflow: the value is as close as a double gets.
    if (errno == ERANGE && std::fabs(v) >= 1.0) return false;
    out = v;
    return true;
}

}  // namespace engine
