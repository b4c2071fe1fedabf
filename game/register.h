#pragma once
// Puts the game into a world: its component types by name and its state-dump sections.

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

namespace game {

// The scene the game starts from.
inline constexpr const char* kFirstScene = "Launch";

void registerComponents(engine::ComponentRegistry& registry);
// Component types, dump sections and per-frame systems of every subsystem.
void install(engine::World& world);

namespace shell {
void registerComponents(engine::ComponentRegistry& registry);
void install(engine::World& world);
}  // namespace shell

namespace battle {
void registerComponents(engine::ComponentRegistry& registry);
void install(engine::World& world);
}  // namespace battle

namespace ui {
void install(engine::World& world);
}  // namespace ui

namespace audio {
void registerComponents(engine::ComponentRegistry& registry);
void install(engine::World& world);
}  // namespace audio

namespace ads {
void registerComponents(engine::ComponentRegistry& registry);
void install(engine::World& world);
}  // namespace ads

}  // namespace game
