#pragma once
// A component description whose groups nest `levels` deep: past the kit's limits at 65 levels of
// nodes, and at a few hundred levels of JSON.

#include <string>

namespace kit_test {

inline std::string nestedGroups(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) open += R"({"kind": "group", "children": [)", close += "]}";
    return R"({"children": [)" + open + close + "]}";
}

}  // namespace kit_test
