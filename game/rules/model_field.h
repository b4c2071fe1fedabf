#pragma once
// A field of the game's public surface (GameManager.isFireGame, DrawEnergys.isDrawWar, ...) that
// is a view onto the game model: reading it asks the model, assigning it calls the model's verb.

#include <ostream>

#include "engine/world.h"
#include "game/rules/game_model.h"

namespace game::rules {

// `Owner` is the component the field belongs to: its world holds the model.
template <class T, class Owner>
class ModelField {
public:
    using Get = T (*)(const GameModel&);
    using Set = void (*)(GameModel&, T);

    ModelField(const Owner& owner, Get get, Set set) : owner_(owner), get_(get), set_(set) {}
    ModelField(const ModelField&) = delete;
    ModelField& operator=(const ModelField& other) { return *this = other.get(); }

    T get() const { return get_(model()); }
    operator T() const { return get(); }
    ModelField& operator=(T value) {
        set_(model(), value);
        return *this;
    }
    ModelField& operator+=(T value) { return *this = T(get() + value); }
    ModelField& operator-=(T value) { return *this = T(get() - value); }

    friend std::ostream& operator<<(std::ostream& out, const ModelField& field) { return out << field.get(); }

private:
    GameModel& model() const { return GameModel::Of(owner_.world()); }

    const Owner& owner_;
    Get get_;
    Set set_;
};

}  // namespace game::rules
