/*
 * Runs table actions on key-down edges, so holding a key fires once.
 */
#include "engine/development_keys.h"

#include "engine/input.h"

namespace engine {

void DevelopmentKeys::update(const Input& input) const {
    for (const Key& key : keys_)
        if (input.keyDown(key.name)) key.press();
}

}  // namespace engine
