#pragma once
// The player's language: the string tables, the one shown (the saved choice, else the system's),
// and the switch, which re-lays every text of the stage at once. A world service.

#include <string>
#include <vector>

#include "game/data/saved_state.h"
#include "game/data/string_tables.h"

namespace engine {
class World;
}

namespace game {

class Languages {
public:
    explicit Languages(engine::World& world);

    // Shows the saved or the system's language and the saved text size on the world's stage.
    void apply();
    // Shows `tag` (a table's language) and keeps it as the player's choice; false for a tag no table has.
    bool choose(const std::string& tag);
    // The next language after the shown one, in the tables' order (the settings' language button).
    std::string next() const;
    const std::string& current() const { return current_; }
    const data::StringTables& tables() const { return tables_; }
    // The larger-text setting: every text of the stage grows by kLargeTextScale.
    bool largeText() const;
    void setLargeText(bool on);
    static constexpr float kLargeTextScale = 1.2f;

private:
    data::SavedState saved() const;
    void show(const std::string& tag);

    engine::World& world_;
    data::StringTables tables_;
    std::string current_;
};

}  // namespace game
