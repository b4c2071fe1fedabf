#pragma once
// A screen's development keys of a hardware keyboard, as one table: which keys exist and what a
// press runs. The screen updates it where it reads its input, so the keys act where they always did.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Input;

class DevelopmentKeys {
public:
    struct Key {
        std::string name;  // as the input names it: "A", "F3"
        std::function<void()> press;
    };

    DevelopmentKeys() = default;
    explicit DevelopmentKeys(std::vector<Key> keys) : keys_(std::move(keys)) {}

    // Runs the action of every key that went down this frame, in the table's order.
    void update(const Input& input) const;

private:
    std::vector<Key> keys_;
};

}  // namespace engine
