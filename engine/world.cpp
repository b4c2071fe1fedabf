#include "engine/world.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/content_error.h"
#include "engine/content_limits.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/mesh_renderer.h"
#include "engine/template_plan.h"

namespace engine {

namespace {
// The worlds alive, the one used last (made, stepped, built in) last; and those of the scopes open
// now, innermost last. The game runs its worlds on the main thread only.
std::vector<World*> g_alive;
std::vector<World*> g_scopes;

using limits::kMaxNesting;
using limits::kMaxObjects;

bool byId(const SceneObject* a, const SceneObject* b) {
    return a->id() < b->id();
}
}  // namespace

World::World(WorldConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      resources_(config_.assets),
      prefs_(std::make_unique<Preferences>(config_.preferences)) {
    registerEngineComponents(registry_);
    g_alive.push_back(this);
    findCurrent();
}

World::~World() {
    // What goes asks for its own world, not the newest one.
    Scope tearingDown(*this);
    // Tear down without hooks: the game is over, nothing may run against a half-destroyed world.
    for (auto& o : objects_) {
        o->destroyed_ = true;
        for (auto& c : o->components_) c->destroyed_ = true;
    }
    objects_.clear();
    // Services go while the bus, timers and resources they may use still stand.
    services_.clear();
    std::erase(g_alive, this);
    std::erase(g_scopes, this);
    findCurrent();
}

void World::findCurrent() {
    if (!g_scopes.empty())
        current_ = g_scopes.back();
    else
        current_ = g_alive.empty() ? nullptr : g_alive.back();
}

World::Scope::Scope(World& world) : world_(world) {
    g_scopes.push_back(&world);
    current_ = &world;
}

World::Scope::~Scope() {
    // The innermost occurrence is this scope's (the world may have gone with its scopes already).
    auto it = std::find(g_scopes.rbegin(), g_scopes.rend(), &world_);
    if (it == g_scopes.rend()) return;
    g_scopes.erase(std::next(it).base());
    // Between its steps the world used last stays current.
    auto alive = std::find(g_alive.begin(), g_alive.end(), &world_);
    if (alive != g_alive.end()) std::rotate(alive, std::next(alive), g_alive.end());
    findCurrent();
}

const std::string* World::intern(std::string_view text) {
    auto it = names_.find(text);
    if (it == names_.end()) it = names_.emplace(text).first;
    return &*it;
}

void World::logGuardFailure(std::string_view what, const std::exception& e) {
    if (dynamic_cast<const ContentError*>(&e))
        log::error(std::string(what) + ": " + e.what());
    else
        log::error(std::string(what) + " failed: " + e.what());
}

void World::logHookFailure(const Component& c, const char* hook, const std::exception& e) {
    std::string what = c.typeName() + "." + hook;
    if (dynamic_cast<const ContentError*>(&e))
        log::error(what + ": " + e.what());
    else
        log::error(what + " failed: " + e.what());
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::awaken(Component* c) {
    if (c->destroyed_ || c->awakened_) return;
    c->awakened_ = true;
    if (!runHook(*c, "awake", [c] { c->awake(); })) {
        // Half-built: it must not go on running.
        c->enabled_ = false;
        return;
    }
    notifyEnabled(c);
}

void World::notifyEnabled(Component* c) {
    if (!c->awakened_ || c->enableNotified_ || c->pendingRemoval_ || !c->isActiveAndEnabled()) return;
    c->enableNotified_ = true;
    runHook(*c, "onEnable", [c] { c->onEnable(); });
    // A component enabled again after its start failed, or that was never started, starts now. Its
    // own flag says whether it already waits: a search of the list made placing an army quadratic.
    if (!c->started_ && !c->awaitsStart_) awaitStart(c);
}

void World::notifyDisabled(Component* c) {
    if (!c->enableNotified_) return;
    c->enableNotified_ = false;
    runHook(*c, "onDisable", [c] { c->onDisable(); });
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    return createObject(intern(name), parent);
}

SceneObject* World::createObject(const std::string* internedName, SceneObject* parent) {
    auto o = std::make_shared<SceneObject>(*this, nextId_++, internedName);
    SceneObject* raw = o.get();
    objects_.push_back(std::move(o));
    byTag_[&raw->tag()].push_back(raw);  // newest id: stays sorted
    if (parent) raw->setParent(parent, false);
    return raw;
}

void World::membershipChanged(const SceneObject* object) {
    ++membershipVersion_;
    membershipLog_.push_back(object ? object->id() : 0);
}

SceneObject* World::findTagged(std::string_view tag, uint64_t id) const {
    auto name = names_.find(tag);
    if (name == names_.end()) return nullptr;
    auto list = byTag_.find(&*name);
    if (list == byTag_.end()) return nullptr;
    auto it = std::lower_bound(list->second.begin(), list->second.end(), id,
                               [](const SceneObject* o, uint64_t id) { return o->id() < id; });
    // The destroyed stay in the list until the end of their frame's compaction.
    return it != list->second.end() && (*it)->id() == id && !(*it)->destroyed_ ? *it : nullptr;
}

void World::tagChanged(SceneObject* object, const std::string* oldTag) {
    if (object->destroyed_) return;
    membershipChanged(object);
    auto& from = byTag_[oldTag];
    auto it = std::lower_bound(from.begin(), from.end(), object, byId);
    if (it != from.end() && *it == object) from.erase(it);
    auto& to = byTag_[&object->tag()];
    to.insert(std::lower_bound(to.begin(), to.end(), object, byId), object);
}

void World::registerComponent(Component* c) {
    if (c->object_ && c->object_->tag_ != untagged_) membershipChanged(c->object_);
    components_.push_back(c);
    awaitStart(c);
    c->exactType_ = &typeid(*c);
    c->serial_ = nextComponentSerial_++;
    listOfType(*c->exactType_).push_back(c);
}

std::vector<Component*>& World::listOfType(const std::type_info& type) {
    for (const auto& [known, list] : typeLists_)
        if (known == &type) return *list;
    // The map's lists stay where they are as it grows.
    std::vector<Component*>& list = byType_[std::type_index(type)];
    typeLists_.emplace_back(&type, &list);
    return list;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (!o->destroyed_) ++n;
    return n;
}

std::vector<SceneObject*> World::findWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto name = names_.find(tag);
    if (name == names_.end()) return out;
    auto it = byTag_.find(&*name);
    if (it == byTag_.end()) return out;
    out.reserve(it->second.size());
    for (SceneObject* o : it->second)
        if (!o->destroyed_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

SceneObject* World::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

Camera* World::mainCamera() const {
    for (SceneObject* o : findWithTag("MainCamera"))
        if (auto* cam = o->getComponent<Camera>(); cam && cam->enabled()) return cam;
    return nullptr;
}

// ---- building from JSON ----------------------------------------------------------------------

SceneObject* World::instantiate(std::string_view resourcePath, SceneObject* parent) {
    return instantiateAt(resourcePath, parent, nullptr, nullptr);
}

SceneObject* World::instantiate(std::string_view resourcePath, const Vec3& position, const Quat& rotation) {
    return instantiateAt(resourcePath, nullptr, &position, &rotation);
}

SceneObject* World::instantiateAt(std::string_view resourcePath, SceneObject* parent, const Vec3* position,
                                  const Quat* rotation) {
    auto place = [&](SceneObject* root) {
        if (position) root->setPosition(*position);
        if (rotation) root->setRotation(*rotation);
    };
    // The plan was made from the template's file: only a build without one reads it here.
    if (const TemplatePlan* plan = planFor(resourcePath))
        return buildAll(resourcePath, false, place,
                        [&](std::vector<Component*>& created) { return runPlan(*plan, parent, created); });
    const nlohmann::json& d = resources_.loadJson(resourcePath);
    return buildAll(resourcePath, true, place, [&](std::vector<Component*>& created) {
        return buildTree(d, parent, resourcePath, created);
    });
}

const TemplatePlan* World::planFor(std::string_view resourcePath) {
    if (templatesResources_ != resources_.stamp() || templatesRegistry_ != registry_.version()) {
        templates_.clear();
        templatesResources_ = resources_.stamp();
        templatesRegistry_ = registry_.version();
    }
    auto it = templates_.find(resourcePath);
    if (it == templates_.end()) it = templates_.emplace(std::string(resourcePath), TemplateUse{}).first;
    TemplateUse& use = it->second;
    if (use.plan || use.unplannable) return use.plan.get();
    // Loaders of the components read here ask for the current world, as when building.
    Scope compiling(*this);
    try {
        use.plan = compileTemplate(*this, resourcePath);
    } catch (const std::exception&) {
        use.unplannable = true;
    }
    return use.plan.get();
}

SceneObject* World::build(const nlohmann::json& d, SceneObject* parent, std::string_view source) {
    return buildAll(
        source, true, [](SceneObject*) {},
        [&](std::vector<Component*>& created) { return buildTree(d, parent, source, created); });
}

template <class Place, class BuildTrees>
SceneObject* World::buildAll(std::string_view source, bool fromJson, Place&& place, BuildTrees&& buildTrees) {
    // Loaders of the components being built (an animator reading its controller) ask for the
    // current world: that is the one building.
    Scope building(*this);
    uint64_t firstId = nextId_;
    std::vector<Component*> created;
    SceneObject* root = nullptr;
    // A plan was checked for nesting, size and include cycles when it was made: only a build from
    // JSON counts them (and names the template it starts from).
    std::optional<Building> outer;
    if (fromJson) outer = std::exchange(building_, Building{{std::string(source)}, 0, 0});
    try {
        root = buildTrees(created);
        if (outer) building_ = std::move(*outer);
    } catch (const ContentError&) {
        if (outer) building_ = std::move(*outer);
        // Nothing of a broken template stays in the scene.
        for (auto& o : objects_)
            if (o->id() >= firstId && !o->destroyed_ && (!o->parent_ || o->parent_->id() < firstId))
                destroyNow(o.get());
        throw;
    }
    place(root);
    // Awake once the whole tree stands, so a component can find its siblings and children.
    for (Component* c : created) awaken(c);
    if (!config_.drawn) dropDecoration(root, true);
    return root;
}

// In a world nobody draws, a leaf that carries only mesh renderers is nothing but looks: it goes as
// soon as its template stands, unless it is a root, tagged, or someone took a Ref to it (a spawn
// marker kept by its battlefield). Its id stays used, so everything ordered or seeded by creation
// order comes out as in a drawn world; an animator moving it finds it gone, as any destroyed child.
// Returns true when `object` went.
bool World::dropDecoration(SceneObject* object, bool root) {
    for (size_t i = object->children_.size(); i-- > 0;) dropDecoration(object->children_[i], false);
    if (root || object->destroyed_ || object->referenced_ || !object->children_.empty() ||
        object->tag_ != untagged_ || object->components_.empty())
        return false;
    for (const auto& c : object->components_)
        if (c->exactType_ != &typeid(MeshRenderer) || c->ownsTimers_) return false;
    destroyNow(object);
    // Freed now rather than at the end of the frame: an army placed in one go would otherwise have
    // all its decoration standing at once. It is the newest of everything, so each list gives it
    // up from its end.
    auto dropLast = [](auto& list, auto* item) {
        auto it = std::find(list.rbegin(), list.rend(), item);
        if (it != list.rend()) list.erase(std::next(it).base());
    };
    for (const auto& c : object->components_) {
        dropLast(deadComponents_, c.get());
        dropLast(components_, c.get());
        dropLast(pendingStart_, c.get());
        dropLast(listOfType(*c->exactType_), c.get());
    }
    dropLast(deadObjects_, object);
    if (auto left = std::find(leftTags_.rbegin(), leftTags_.rend(), TagLeft{object->tag_, object});
        left != leftTags_.rend())
        leftTags_.erase(std::next(left).base());
    dropLast(byTag_[object->tag_], object);
    auto it =
        std::find_if(objects_.rbegin(), objects_.rend(), [&](const auto& o) { return o.get() == object; });
    if (it != objects_.rend()) objects_.erase(std::next(it).base());
    return true;
}

SceneObject* World::buildTree(const nlohmann::json& d, SceneObject* parent, std::string_view source,
                              std::vector<Component*>& created) {
    using json_util::get;
    std::string where(source);
    if (!d.is_object()) throw ContentError(where + ": an object entry must be a JSON object");
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(building_.depth);
    if (building_.depth > kMaxNesting)
        throw ContentError(where + ": objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
    if (++building_.objects > kMaxObjects)
        throw ContentError(where + ": the template builds more than " + std::to_string(kMaxObjects) +
                           " objects");
    SceneObject* o = nullptr;
    if (auto inc = d.find("template"); inc != d.end()) {
        if (!inc->is_string()) throw ContentError(where + ": field 'template' must be a resource path");
        std::string path = inc->get<std::string>();
        auto& chain = building_.including;
        if (std::find(chain.begin(), chain.end(), path) != chain.end())
            throw ContentError(where + ": field 'template': \"" + path + "\" includes itself");
        chain.push_back(path);
        o = buildTree(resources_.loadJson(path), parent, path, created);
        chain.pop_back();
    } else {
        size_t slash = where.find_last_of('/');
        o = createObject(slash == std::string::npos ? where : where.substr(slash + 1), parent);
    }
    try {
        if (d.contains("name")) o->setName(get<std::string>(d, "name", o->name()));
        where += ": object '" + o->name() + "'";
        if (d.contains("tag")) o->setTag(get<std::string>(d, "tag", "Untagged"));
        if (d.contains("position")) o->setLocalPosition(json_util::getVec3(d, "position", {}));
        if (d.contains("rotation")) o->setLocalEulerAngles(json_util::getVec3(d, "rotation", {}));
        if (d.contains("scale")) o->setLocalScale(json_util::getVec3(d, "scale", {1, 1, 1}));
        if (d.contains("persistent")) o->setPersistent(get<bool>(d, "persistent", false));
        if (auto comps = d.find("components"); comps != d.end()) {
            if (!comps->is_array()) throw ContentError("field 'components' must be an array");
            for (const auto& cd : *comps) {
                std::string type = cd.is_object() ? get<std::string>(cd, "type", "") : "";
                auto c = registry_.create(type);
                if (!c) throw ContentError("unknown component type '" + type + "'");
                try {
                    c->load(cd);
                } catch (const std::exception& e) {
                    throw ContentError(type + ": " + e.what());
                }
                c->object_ = o;
                c->typeName_ = intern(type);
                Component* raw = c.get();
                o->components_.push_back(std::move(c));
                registerComponent(raw);
                created.push_back(raw);
            }
        }
    } catch (const ContentError& e) {
        throw ContentError(where + ": " + e.what());
    }
    if (auto kids = d.find("children"); kids != d.end()) {
        if (!kids->is_array()) throw ContentError(where + ": field 'children' must be an array");
        for (const auto& kd : *kids) buildTree(kd, o, source, created);
    }
    // Inactive last, so the children above were attached under it.
    if (d.contains("active")) {
        o->active_ = get<bool>(d, "active", true);
        hierarchyChanged();
        membershipChanged(nullptr);
    }
    return o;
}

// ---- destruction -----------------------------------------------------------------------------

void World::destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay > 0) {
        ObjectRef ref(object);
        timers_.add(time_.time + delay, 0, Clock::Game, [this, ref] {
            if (auto* o = ref.get()) markDestroy(o);
        });
        return;
    }
    markDestroy(object);
}

void World::markDestroy(SceneObject* object) {
    if (object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->destroyed_ || component->pendingRemoval_) return;
    component->pendingRemoval_ = true;
    if (component->object_ && component->object_->tag_ != untagged_) membershipChanged(component->object_);
    componentRemovals_.push_back(component);
}

void World::destroyNow(SceneObject* object) {
    if (object->destroyed_) return;
    // Children first go with their parent; onDisable runs while the tree is still whole.
    object->notifyDisabledRecursive();
    // No hook runs from here on, so the world's own lists serve every call.
    std::vector<SceneObject*>& stack = destroyStack_;
    std::vector<SceneObject*>& all = destroyAll_;
    stack.assign(1, object);
    all.clear();
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (auto* ch : o->children_) stack.push_back(ch);
    }
    if (object->parent_) std::erase(object->parent_->children_, object);
    object->parent_ = nullptr;
    // Untagged objects (effects, parts) belong to no tag's membership.
    for (SceneObject* o : all)
        if (o->tag_ != untagged_) membershipChanged(o);
    for (SceneObject* o : all) {
        o->destroyed_ = true;
        // Leaves its tag's list at the compaction: one pass for all the frame's dead, where an
        // erase for each would move the whole rest of the list (every part of every soldier is on
        // the untagged one).
        leftTags_.push_back({o->tag_, o});
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            deadComponents_.push_back(c.get());
            cancelTimersOf(c.get());
        }
        deadObjects_.push_back(o);
    }
    needsCompaction_ = true;
}

void World::cancelTimersOf(Component* c) {
    // Only a component that made delayed calls has any to cancel: a scan of every timer for each
    // of a fallen soldier's parts was most of the cost of a death in a big battle.
    if (c->ownsTimers_) timers_.cancelOwnedBy(c);
}

void World::processDestroys() {
    for (size_t i = 0; i < componentRemovals_.size(); ++i) {
        Component* c = componentRemovals_[i];
        if (c->destroyed_) continue;
        notifyDisabled(c);
        c->destroyed_ = true;
        deadComponents_.push_back(c);
        cancelTimersOf(c);
        if (c->object_) lostComponents_.push_back(c->object_);
        needsCompaction_ = true;
    }
    componentRemovals_.clear();
    // A disabled hook may destroy more objects; those go in this same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) destroyNow(destroyQueue_[i]);
    destroyQueue_.clear();
    if (needsCompaction_) compact();
}

void World::compactTags() {
    if (leftTags_.empty()) return;
    std::sort(leftTags_.begin(), leftTags_.end(), [](const TagLeft& a, const TagLeft& b) {
        return a.tag != b.tag ? std::less<>()(a.tag, b.tag) : a.object->id() < b.object->id();
    });
    for (size_t from = 0; from < leftTags_.size();) {
        size_t to = from;
        while (to < leftTags_.size() && leftTags_[to].tag == leftTags_[from].tag) ++to;
        // The list is in creation order, so are the dead of it: one walk from the first of them.
        auto& list = byTag_[leftTags_[from].tag];
        auto first = std::lower_bound(list.begin(), list.end(), leftTags_[from].object, byId);
        size_t write = size_t(first - list.begin()), next = from;
        for (size_t read = write; read < list.size(); ++read) {
            if (next < to && list[read] == leftTags_[next].object) {
                ++next;
                continue;
            }
            list[write++] = list[read];
        }
        list.resize(write);
        if (next != to) std::erase_if(list, [](const SceneObject* o) { return o->destroyed_; });
        from = to;
    }
    leftTags_.clear();
}

void World::compact() {
    needsCompaction_ = false;
    auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
    // The update list and each type's list are in the order components were registered, and so
    // are their dead once sorted: each list closes its gaps in one walk from its first dead, by
    // address, without reading the live components (at scale each read is a wait on memory).
    auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    auto sweep = [&](std::vector<Component*>& list, auto begin, auto end) {
        if (begin == end) return;
        auto first = std::lower_bound(list.begin(), list.end(), *begin, bySerial);
        size_t write = size_t(first - list.begin());
        auto next = begin;
        for (size_t read = write; read < list.size(); ++read) {
            if (next != end && list[read] == *next) {
                ++next;
                continue;
            }
            list[write++] = list[read];
        }
        list.resize(write);
        if (next != end) std::erase_if(list, dead);
    };
    std::sort(deadComponents_.begin(), deadComponents_.end(), [](const Component* a, const Component* b) {
        return a->exactType_ != b->exactType_ ? std::less<>()(a->exactType_, b->exactType_)
                                              : a->serial_ < b->serial_;
    });
    deadComponents_.erase(std::unique(deadComponents_.begin(), deadComponents_.end()), deadComponents_.end());
    for (auto from = deadComponents_.begin(); from != deadComponents_.end();) {
        auto to = std::find_if(from, deadComponents_.end(),
                               [&](const Component* c) { return c->exactType_ != (*from)->exactType_; });
        if ((*from)->exactType_) sweep(listOfType(*(*from)->exactType_), from, to);
        from = to;
    }
    // Only those that still update are on the update list (the rest left it after their first frame).
    std::erase_if(deadComponents_, [](const Component* c) { return !c->updates_; });
    std::sort(deadComponents_.begin(), deadComponents_.end(), bySerial);
    sweep(components_, deadComponents_.begin(), deadComponents_.end());
    std::erase_if(pendingStart_, dead);
    deadComponents_.clear();
    // Only the objects that lost something are swept, not every object of the world.
    auto gone = [](const std::shared_ptr<Component>& c) { return c->destroyed_; };
    for (SceneObject* o : lostComponents_) std::erase_if(o->components_, gone);
    for (SceneObject* o : deadObjects_) std::erase_if(o->components_, gone);
    lostComponents_.clear();
    compactTags();
    if (deadObjects_.empty()) return;
    // objects_ is in creation order, so are the dead once sorted: one walk from the first of them
    // closes the gaps without looking into the live objects.
    std::sort(deadObjects_.begin(), deadObjects_.end(), byId);
    auto first =
        std::lower_bound(objects_.begin(), objects_.end(), deadObjects_.front()->id(),
                         [](const std::shared_ptr<SceneObject>& o, uint64_t id) { return o->id() < id; });
    size_t write = size_t(first - objects_.begin()), next = 0;
    for (size_t read = write; read < objects_.size(); ++read) {
        if (next < deadObjects_.size() && objects_[read].get() == deadObjects_[next]) {
            ++next;
            continue;
        }
        if (write != read) objects_[write] = std::move(objects_[read]);
        ++write;
    }
    objects_.resize(write);
    bool allFound = next == deadObjects_.size();
    deadObjects_.clear();
    if (!allFound)
        std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return o->destroyed_; });
}

// ---- scenes ----------------------------------------------------------------------------------

void World::loadScene(const std::string& name) {
    pendingScene_ = name;
}

void World::applySceneLoad() {
    std::string name = *pendingScene_;
    pendingScene_.reset();
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->persistent_) roots.push_back(o.get());
    for (SceneObject* r : roots) destroyNow(r);
    processDestroys();
    sceneName_ = name;
    runGuarded("loading scene '" + name + "'", [&] {
        std::string path = "Scenes/" + name;
        const nlohmann::json& d = resources_.loadJson(path);
        auto objs = d.find("objects");
        if (!d.is_object() || objs == d.end() || !objs->is_array())
            throw ContentError(path + ": a scene needs an \"objects\" array");
        // One broken object does not keep the rest of the scene from loading.
        for (const auto& od : *objs)
            runGuarded("loading scene '" + name + "'", [&] { build(od, nullptr, path); });
    });
}

// ---- the frame -------------------------------------------------------------------------------

uint64_t World::delayedCall(float delay, std::function<void()> call, Clock clock) {
    double now = clock == Clock::Game ? time_.time : time_.unscaledTime;
    return timers_.add(now + delay, 0, clock, std::move(call));
}

void World::addSystem(Phase phase, std::function<void(World&)> system, int order) {
    System added{phase, order, std::move(system)};
    if (runningSystems_) {
        addedSystems_.push_back(std::move(added));
        return;
    }
    auto at = std::upper_bound(systems_.begin(), systems_.end(), added, [](const System& a, const System& b) {
        return std::pair(int(a.phase), a.order) < std::pair(int(b.phase), b.order);
    });
    systems_.insert(at, std::move(added));
}

void World::awaitStart(Component* c) {
    pendingStart_.push_back(c);
    c->awaitsStart_ = true;
}

void World::runStarts() {
    if (pendingStart_.empty()) return;
    // The two lists trade places each frame, so neither is allocated again once grown (those that
    // wait to be enabled go back on the list every frame).
    std::vector<Component*> batch = std::move(startBatch_);
    batch.clear();
    batch.swap(pendingStart_);
    for (Component* c : batch) c->awaitsStart_ = false;
    for (Component* c : batch) {
        if (c->destroyed_ || c->pendingRemoval_) continue;
        if (!c->isActiveAndEnabled()) {
            awaitStart(c);  // starts once it is enabled and active
            continue;
        }
        if (c->started_) continue;
        c->started_ = true;
        // Half-built after a failed start: logged once, then disabled rather than updated.
        if (!runHook(*c, "start", [c] { c->start(); })) c->setEnabled(false);
    }
    batch.clear();
    startBatch_ = std::move(batch);
}

void World::runUpdates() {
    size_t n = components_.size();  // those added during the updates start next frame
    bool idle = false;
    constexpr size_t kAhead = 8;
    // A small battle's components stay in the cache from frame to frame: nothing to ask for there.
    const bool ask = n > 1024;
    for (size_t i = 0; i < n; ++i) {
        // Components and their objects lie all over the heap: a big battle's frame waits on memory
        // more than it computes. Those a few steps ahead are asked for early (no effect otherwise).
        // Two cache lines of each: a soldier's own fields and his object's pose lie past the first.
        auto twoLines = [](const void* p) {
            __builtin_prefetch(p);
            __builtin_prefetch(static_cast<const char*>(p) + 64);
        };
        if (ask && i + kAhead < n)
            if (const Component* ahead = components_[i + kAhead]) twoLines(ahead);
        if (ask && i + kAhead / 2 < n)
            if (const Component* near = components_[i + kAhead / 2]) {
                twoLines(near->object_);
                if (near->hotData_) twoLines(near->hotData_);
            }
        Component* c = components_[i];
        if (!c || c->destroyed_ || !c->started_ || !c->enabled_ || !c->object_) continue;
        // The object's cached activity, read here unless the hierarchy changed since it was made.
        const SceneObject* o = c->object_;
        if (o->activeVersion_ == hierarchyVersion_ ? !o->activeCached_ : !o->activeInHierarchy()) continue;
        runHook(*c, "update", [c] { c->update(); });
        idle |= !c->updates_;
    }
    // Renderers, colliders and the like have no update: they are not visited again.
    if (idle) std::erase_if(components_, [](Component* c) { return c && !c->updates_; });
}

void World::runSystems(Phase phase) {
    if (!runningSystems_ && !addedSystems_.empty()) {
        std::vector<System> added;
        added.swap(addedSystems_);
        for (auto& s : added) addSystem(s.phase, std::move(s.run), s.order);
    }
    // A system may add systems: those join from the next phase run on.
    runningSystems_ = true;
    for (auto& s : systems_)
        if (s.phase == phase) s.run(*this);
    runningSystems_ = false;
}

// One frame, in this order:
//  1. the clock advances (game time scaled, real time not);
//  2. work handed over by other threads runs (the main-thread queue);
//  3. Input systems: the UI sees the pointer first and claims the presses it takes, so the game's
//     touch code can ask Input::pointerOverUI();
//  4. first-frame hooks (start) of components added since the last frame, then every update;
//  5. AfterUpdate systems (physics contacts, animation);
//  6. delayed calls that are due, then tweens (real time);
//  7. LateUpdate systems;
//  8. destruction at the end of the frame, then a requested scene load;
//  9. this frame's input edges are forgotten.
void World::step(float realSeconds) {
    Scope stepping(*this);
    time_.advance(realSeconds);
    movedLog_.clear();
    // Readers catch up within a frame or two; a log this long has lost its use.
    if (membershipLog_.size() > 4096) {
        membershipLogStart_ += membershipLog_.size();
        membershipLog_.clear();
    }
    stepping_ = true;
    beforeUpdates_ = true;
    mainQueue_.drain([this](const std::function<void()>& work) { runGuarded("main-thread work", work); });
    runSystems(Phase::Input);
    beforeUpdates_ = false;
    runStarts();
    runUpdates();
    runSystems(Phase::AfterUpdate);
    timers_.advance(time_.time, time_.unscaledTime,
                    [this](const std::function<void()>& call) { runGuarded("delayed call", call); });
    runGuarded("tweens", [this] { tweens_.advance(time_.unscaledDeltaTime); });
    runSystems(Phase::LateUpdate);
    processDestroys();
    if (pendingScene_) applySceneLoad();
    input_.endFrame();
    stepping_ = false;
}

// ---- state dump ------------------------------------------------------------------------------

void World::addDumpSection(std::string name, std::function<nlohmann::json()> provider) {
    for (auto& [n, p] : dumpSections_)
        if (n == name) {
            p = std::move(provider);
            return;
        }
    dumpSections_.emplace_back(std::move(name), std::move(provider));
}

nlohmann::json World::dumpState() const {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = time_.time;
    out["frame"] = time_.frameCount;
    out["objects"] = objectCount();
    out["prefs"] = prefs_->toJson();
    for (const auto& [name, provider] : dumpSections_) {
        try {
            out[name] = provider();
        } catch (const std::exception& e) {
            out[name] = nullptr;
            log::error("state dump section '" + name + "' failed: " + e.what());
        }
    }
    out["log_tail"] = log::tail(200);
    return out;
}

}  // namespace engine
