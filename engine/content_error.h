#pragma once
// A content error: a missing template or scene, a malformed asset, a missing child or record.
// It stops the step in progress (the hook or call that met it); the engine logs it and goes on.

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
