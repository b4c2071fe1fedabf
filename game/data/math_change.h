#pragma once
// Short forms of large amounts: "12345" -> "12.3k".

#include <string>

namespace game::data {

class MathChange {
public:
    MathChange() = delete;

    // The whole number of units, a point, one further digit (not rounded) and the unit's suffix,
    // from "k" (10^3) to "ae" (10^27); amounts up to 1000 stay as they are, above 10^30 "999.9ae".
    static std::string OnChangeGlodNumber(const std::string& strTotal);
};

}  // namespace game::data

namespace game {
using data::MathChange;
}  // namespace game
