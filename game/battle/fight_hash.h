#pragma once
// The state of a fight as one number: every living soldier of both armies in the order they were
// made (unit type, hit points, position, bit for bit), the outcome and the step it came on. Object
// ids stay out, so the same fight fought in a fresh world and in a long-running game agree.

#include <cstdint>
#include <string>

namespace game::battle {

uint64_t FightHash(const std::string& outcome, int64_t frame);
// 16 lower-case hexadecimal digits.
std::string HashText(uint64_t hash);

// FNV-1a over bytes, the same on every build.
struct Fnv1a {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace game::battle
