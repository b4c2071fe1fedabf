#pragma once
// The world: every scene object, the clock, input, delayed calls, tweens, resources, the preference
// store, the message bus and the main-thread queue. One frame is one call to step().

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/main_queue.h"
#include "engine/message_bus.h"
#include "engine/object.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/timers.h"
#include "engine/tween.h"

namespace engine {

struct TemplatePlan;

class Camera;

struct WorldConfig {
    std::filesystem::path assets;       // resource root ("Scenes/scene1" -> assets/Scenes/scene1.json)
    std::filesystem::path preferences;  // the preference file; empty keeps preferences in memory
    uint64_t seed = 1;
    // False for a world that nothing will ever draw (a headless battle): what it builds keeps no
    // pure decoration (see World::dropDecoration), so ten thousand soldiers fit in memory.
    bool drawn = true;
};

// Per-frame work of an engine subsystem, by where it runs in the frame (see World::step): Input
// before the components' hooks (the UI takes its pointer presses there), AfterUpdate after the
// updates (physics contacts, animation), LateUpdate after delayed calls and tweens.
enum class Phase { Input, AfterUpdate, LateUpdate };

class World {
public:
    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the innermost open Scope (the one stepping or building), else the world alive
    // used last (made, stepped or built in last): for the game's `X.Instance` accessors. Those read
    // their state from this world's services, so two worlds never share any.
    static World* current() { return current_; }

    // Makes a world the current one while it lasts; the one before is current again after it. The
    // world's own entry points (a step, a build) and the frame loop hold one.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World& world_;
    };

    // One frame: `realSeconds` of real time pass (a fixed step when headless).
    void step(float realSeconds);
    // True within a step before the components' first-frame hooks and updates (main-thread work, the
    // input phase): what happens there acts as if done between the last step and this one.
    bool beforeUpdates() const { return beforeUpdates_; }
    // True from the start of a step to its end.
    bool stepping() const { return stepping_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Caption& caption() { return caption_; }
    const Caption& caption() const { return caption_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }
    Preferences& prefs() { return *prefs_; }
    MessageBus& bus() { return bus_; }
    Tweens& tweens() { return tweens_; }
    Timers& timers() { return timers_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }
    ComponentRegistry& registry() { return registry_; }
    bool drawn() const { return config_.drawn; }
    uint64_t seed() const { return config_.seed; }

    // The one copy of a name, tag or type name in this world; it lives as long as the world.
    const std::string* intern(std::string_view text);
    // intern("Untagged"), the tag every object starts with.
    const std::string* untaggedTag() const { return untagged_; }

    // This world's one T (a per-world subsystem), made on first use: T(World&) when T has that
    // constructor, else T(). Services are destroyed with the world, after its objects.
    template <class T>
    T& service() {
        if (T* s = services_.find<T>()) return *s;
        if constexpr (std::is_constructible_v<T, World&>)
            return services_.install(std::make_unique<T>(*this));
        else
            return services_.install(std::make_unique<T>());
    }
    // The service if it was made, else null.
    template <class T>
    T* findService() const {
        return services_.find<T>();
    }
    // Puts an instance made by the program in T's slot (a real device in place of a silent one).
    template <class T>
    T& installService(std::unique_ptr<T> instance) {
        return services_.install(std::move(instance));
    }

    // Objects.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* createObject(const std::string* internedName, SceneObject* parent);
    // Builds the object template at a resource path. Throws ContentError when it is missing or bad.
    SceneObject* instantiate(std::string_view resourcePath, SceneObject* parent = nullptr);
    SceneObject* instantiate(std::string_view resourcePath, const Vec3& position, const Quat& rotation);
    // Builds an object tree from its JSON description (the format of templates and scenes).
    SceneObject* build(const nlohmann::json& description, SceneObject* parent, std::string_view source);
    // Destruction is carried out at the end of the frame (children with their parent), or after
    // `delay` seconds of game time.
    void destroy(SceneObject* object, float delay = 0);
    void destroy(Component* component);

    // Active objects with the tag, in creation order.
    std::vector<SceneObject*> findWithTag(std::string_view tag) const;
    // The first active object with the name, in creation order.
    SceneObject* find(std::string_view name) const;
    // Every live object, in creation order.
    const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }
    size_t objectCount() const;
    // Every enabled component of exactly type T on an active object, in creation order.
    template <class T>
    std::vector<T*> componentsOf() const {
        std::vector<T*> out;
        componentsOf(out);
        return out;
    }
    // The same into `out` (emptied first): a caller that asks every frame keeps one list.
    template <class T>
    void componentsOf(std::vector<T*>& out) const {
        out.clear();
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return;
        for (Component* c : it->second)
            if (c && !c->isDestroyed() && c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
    }
    // The first active object tagged "MainCamera" that carries a camera.
    Camera* mainCamera() const;

    // Scenes: loading discards every object not marked to survive, then builds "Scenes/<name>".
    // Carried out at the end of the frame.
    void loadScene(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // Delayed calls.
    uint64_t delayedCall(float delay, std::function<void()> call, Clock clock = Clock::Game);

    // Engine subsystems hook their per-frame work here.
    // Within a phase, systems run by `order` (lower first), then in the order they were added: an
    // overlay that must see the pointer before the UI takes a lower order in the input phase.
    void addSystem(Phase phase, std::function<void(World&)> system, int order = 0);
    // Runs `step` as one step of the game: a content error (or any other failure) stops only it and
    // is logged with `what`. Returns false when it failed.
    template <class F>
    bool runGuarded(std::string_view what, F&& step) {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            logGuardFailure(what, e);
        }
        return false;
    }
    // The same, with the log's words made by `what()` only when the step failed.
    template <class Words, class F>
    bool runGuardedAs(Words&& what, F&& step) {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            logGuardFailure(what(), e);
        }
        return false;
    }
    // The same for one hook of a component; the log names "<type>.<hook>" (built only on failure).
    template <class F>
    bool runHook(const Component& c, const char* hook, F&& call) {
        try {
            call();
            return true;
        } catch (const std::exception& e) {
            logHookFailure(c, hook, e);
        }
        return false;
    }

    // State dump sections, registered by each subsystem.
    void addDumpSection(std::string name, std::function<nlohmann::json()> provider);
    nlohmann::json dumpState() const;

    // Quitting: the frame loop ends after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Changes whenever an object's activity or parent changes (for cached activity).
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // Changes whenever the set of active tagged objects, or the components on one, may have changed:
    // a tag set, an object activated, deactivated or destroyed, a tagged object's component added or
    // removed. An index over tagged objects stays valid while it holds.
    uint64_t membershipVersion() const { return membershipVersion_; }
    // Which objects those changes were about, one id a change (0: many objects at once, a subtree
    // activated or deactivated), in order. Entry k of the log is change number membershipLogStart()
    // + k; the log is let go of now and then between frames, so a reader that finds its place gone
    // starts over from the objects themselves.
    const std::vector<uint64_t>& membershipLog() const { return membershipLog_; }
    uint64_t membershipLogStart() const { return membershipLogStart_; }
    // The object of that id tagged `tag` (active or not), null when none is.
    SceneObject* findTagged(std::string_view tag, uint64_t id) const;
    // Objects that report their moves (SceneObject::setReportMoves) whose world pose changed since
    // it was last read, in order; emptied as each frame starts.
    const std::vector<SceneObject*>& movedLog() const { return movedLog_; }

    // Internal: kept up to date by components and objects.
    void registerComponent(Component* c);
    void tagChanged(SceneObject* object, const std::string* oldTag);
    void hierarchyChanged() { ++hierarchyVersion_; }
    void membershipChanged(const SceneObject* object);
    void noteMoved(SceneObject* object) { movedLog_.push_back(object); }

private:
    friend class Component;
    friend class SceneObject;
    void logHookFailure(const Component& c, const char* hook, const std::exception& e);
    static void logGuardFailure(std::string_view what, const std::exception& e);
    // Lifecycle of one component: creation, enabling and disabling, each hook at most once per
    // change, so enable and disable always pair up.
    void awaken(Component* c);
    void notifyEnabled(Component* c);
    void notifyDisabled(Component* c);
    void runSystems(Phase phase);
    void awaitStart(Component* c);
    void runStarts();
    void runUpdates();
    void processDestroys();
    void applySceneLoad();
    void destroyNow(SceneObject* object);
    void markDestroy(SceneObject* object);
    void cancelTimersOf(Component* c);
    void compact();
    void compactTags();
    // The list of the components of exactly that type (byType_'s), made on first use.
    std::vector<Component*>& listOfType(const std::type_info& type);
    bool dropDecoration(SceneObject* object, bool root);
    SceneObject* instantiateAt(std::string_view resourcePath, SceneObject* parent, const Vec3* position,
                               const Quat* rotation);
    // Builds the trees (from JSON or from a plan), places the root and wakes what was built; a
    // broken template leaves nothing behind.
    template <class Place, class BuildTrees>
    SceneObject* buildAll(std::string_view source, bool fromJson, Place&& place, BuildTrees&& buildTrees);
    // The plan of a template, made on its first build; null when it cannot have one.
    const TemplatePlan* planFor(std::string_view resourcePath);
    SceneObject* runPlan(const TemplatePlan& plan, SceneObject* parent, std::vector<Component*>& created);
    SceneObject* buildTree(const nlohmann::json& d, SceneObject* parent, std::string_view source,
                           std::vector<Component*>& created);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // What current() answers, set again whenever a scope opens or closes or a world comes or goes
    // (asked many times a frame: a soldier's every update and sound).
    static inline World* current_ = nullptr;
    static void findCurrent();

    WorldConfig config_;
    // Before everything that may name an object, so the names outlive them all.
    std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
    const std::string* untagged_ = intern("Untagged");
    Services services_;  // declared early: destroyed after everything below
    Time time_;
    Input input_;
    Screen screen_;
    Caption caption_;
    Random random_;
    Resources resources_;
    std::unique_ptr<Preferences> prefs_;
    MessageBus bus_;
    Tweens tweens_;
    Timers timers_;
    MainThreadQueue mainQueue_;
    ComponentRegistry registry_;

    uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // those that update, in creation order; null once removed
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;  // the components runStarts is starting
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    // Each type's list by the address of its type_info, found without hashing the type's name (a
    // few dozen types: a walk is quicker than a hash).
    std::vector<std::pair<const std::type_info*, std::vector<Component*>*>> typeLists_;
    std::unordered_map<const std::string*, std::vector<SceneObject*>> byTag_;  // interned tag; by id
    std::vector<SceneObject*> destroyQueue_;
    std::vector<SceneObject*> destroyStack_, destroyAll_;  // destroyNow's walk of a tree
    std::vector<Component*> componentRemovals_;
    // Since the last compaction: objects destroyed (they leave objects_) and live objects that
    // lost a component (only their lists are swept).
    std::vector<SceneObject*> deadObjects_;
    std::vector<SceneObject*> lostComponents_;
    // Components destroyed since the last compaction: they leave the update and type lists.
    std::vector<Component*> deadComponents_;
    uint64_t nextComponentSerial_ = 1;
    // Objects destroyed since the last compaction and the tag list each is still on.
    struct TagLeft {
        const std::string* tag;
        SceneObject* object;
        bool operator==(const TagLeft&) const = default;
    };
    std::vector<TagLeft> leftTags_;
    struct System {
        Phase phase;
        int order;
        std::function<void(World&)> run;
    };
    std::deque<System> systems_;        // sorted by (phase, order); stable while one runs
    std::vector<System> addedSystems_;  // added while systems run: they join next frame
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> dumpSections_;
    // The build in progress: templates being included (outermost first), nesting depth and size,
    // so that include cycles and absurd trees are content errors, not a stack overflow.
    struct Building {
        std::vector<std::string> including;
        int depth = 0;
        size_t objects = 0;
    } building_;
    // Templates by resource path and their plans (none when one cannot be made: the JSON build
    // then reports the fault each time).
    struct TemplateUse {
        bool unplannable = false;
        std::unique_ptr<TemplatePlan> plan;
    };
    std::unordered_map<std::string, TemplateUse, NameHash, std::equal_to<>> templates_;
    // The resources and component types the plans were made from: others make them again.
    uint64_t templatesResources_ = 0, templatesRegistry_ = 0;
    std::optional<std::string> pendingScene_;
    std::string sceneName_;
    bool beforeUpdates_ = false;
    bool stepping_ = false;
    bool quitRequested_ = false;
    bool runningSystems_ = false;
    bool needsCompaction_ = false;
    uint64_t hierarchyVersion_ = 1;
    uint64_t membershipVersion_ = 1;
    std::vector<uint64_t> membershipLog_;
    uint64_t membershipLogStart_ = 0;
    std::vector<SceneObject*> movedLog_;
};

}  // namespace engine
