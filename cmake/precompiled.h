// Third-party headers every target compiles once (see tf_precompile in CMakeLists.txt). Marked as a
// system header so that their inlined code reports no warnings in ours, as an ordinary include does.
#pragma GCC system_header
#include <nlohmann/json.hpp>
