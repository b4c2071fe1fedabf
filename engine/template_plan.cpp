/*
 * Turns a template's JSON into a flat list of steps and replays that list to build objects in a
 * world. The compiler walks entries depth first, following included templates, and appends steps
 * that refer to objects by index in creation order, with the root as 0. Once the walk is over, a
 * second pass flags the leaves that an undrawn world can do without, which needs facts gathered
 * from the whole template. Replaying keeps a table from index to made object, so a step finds its
 * target without any search. The compiler relies on names, kept marks and the plan's object count
 * growing together.
 */
#include "engine/template_plan.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/content_error.h"
#include "engine/content_limits.h"
#include "engine/json_util.h"
#include "engine/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/world.h"

namespace engine {

namespace {

using Step = TemplatePlan::Step;

// Walks a template as World::buildTree does, writing down its steps instead of taking them. Any
// fault throws: the JSON build names it.
class Compiler {
public:
    // The stack of open templates starts with the outermost path, so a template that includes
    // itself is caught at the first include.
    Compiler(World& world, TemplatePlan& plan, std::string_view path) : world_(world), plan_(plan) {
        including_.emplace_back(path);
    }

    // Adds the steps of entry `d` and all below it, and returns the index of the object they
    // build. `source` is the template the entry was read from; it gives the default name and the
    // error prefix. The depth count is not unwound on a throw, so a compiler is done with once
    // this has thrown.
    uint32_t node(const nlohmann::json& d, uint32_t parent, std::string_view source) {
        if (!d.is_object()) throw ContentError("not an object");
        // Depth guards the recursion and visits bound the total work. An entry that includes a
        // template counts twice in both, once for itself and once for the included root.
        if (++depth_ > limits::kMaxNesting || ++visits_ > limits::kMaxObjects)
            throw ContentError("too large");
        // One pass over the entry's fields instead of a search for each of them; they are then
        // taken in the JSON build's order.
        Fields f;
        for (auto it = d.begin(); it != d.end(); ++it) f.note(it.key(), *it);
        uint32_t o = 0;
        if (f.include) {
            if (!f.include->is_string()) throw ContentError("bad include");
            std::string path = f.include->get<std::string>();
            if (std::find(including_.begin(), including_.end(), path) != including_.end())
                throw ContentError("includes itself");
            // Only templates still being read are on the stack, so one template may be included by
            // two siblings but not, directly or through others, from within itself.
            including_.push_back(path);
            // The included root becomes this entry's own object, with no second Create step. The
            // fields below are then applied on top of it: a root named A included by an entry
            // named B gives Create, Name A, Name B, and B stands.
            o = node(world_.resources().loadJson(path), parent, path);
            including_.pop_back();
        } else {
            // An object starts out with the last part of its template's path as its name:
            // units/soldier.json gives soldier.json. A path without a slash is used whole.
            size_t slash = source.find_last_of('/');
            o = create(std::string(slash == std::string_view::npos ? source : source.substr(slash + 1)),
                       parent);
        }
        if (f.name) {
            // The compiler's own copy of the name follows each renaming, because the error prefix
            // and the animated-name check both read it.
            names_[o] = text(*f.name);
            Step& named = add(Step::Kind::Name, o);
            named.interned = world_.intern(names_[o]);
        }
        if (f.tag) {
            Step& tagged = add(Step::Kind::Tag, o);
            tagged.interned = world_.intern(text(*f.tag));
            kept_[o] = true;
        }
        if (f.position) add(Step::Kind::Position, o).vector = json_util::vec3(*f.position, "position");
        if (f.rotation)
            add(Step::Kind::Rotation, o).rotation = Quat::euler(json_util::vec3(*f.rotation, "rotation"));
        if (f.scale) add(Step::Kind::Scale, o).vector = json_util::vec3(*f.scale, "scale");
        if (f.persistent) {
            add(Step::Kind::Persistent, o).flag = flag(*f.persistent);
            kept_[o] = true;
        }
        if (f.components) {
            if (!f.components->is_array()) throw ContentError("bad components");
            // Built after the name step, so a load error shows the name the object has at this
            // point and not its file name.
            const std::string where = std::string(source) + ": object '" + names_[o] + "'";
            for (const auto& cd : *f.components) component(cd, o, where);
        }
        if (f.children) {
            if (!f.children->is_array()) throw ContentError("bad children");
            for (const auto& kd : *f.children) node(kd, o, source);
        }
        // Activity comes after the components and children, so during a replay the whole subtree
        // exists before it is switched.
        if (f.active) {
            add(Step::Kind::Active, o).flag = flag(*f.active);
            kept_[o] = true;
        }
        --depth_;
        return o;
    }

    // Marks the leaves a world nobody draws would drop the moment the template stands.
    void markDecoration() {
        // The flags cover the whole template, so a single component anywhere that might look at a
        // leaf keeps all of them. This is also why the pass has to wait for the end of the walk:
        // an animator read late may name a leaf made early.
        if (!leavesUnseen_) return;
        std::vector<bool> parents(plan_.objects, false), meshes(plan_.objects, false);
        for (const Step& s : plan_.steps)
            if (s.kind == Step::Kind::Create && s.parent != TemplatePlan::kOuterParent)
                parents[s.parent] = true;
        for (const Step& s : plan_.steps)
            if (s.kind == Step::Kind::Component) {
                // One component other than a mesh renderer is enough to keep its object; a leaf
                // with no components at all has no mesh mark and is kept as well.
                bool mesh = plan_.components[s.component].type == MeshRenderer::kTypeName;
                if (!mesh) kept_[s.object] = true;
                meshes[s.object] = meshes[s.object] || mesh;
            }
        // Object 0 is exempt because the replay returns it as the root. With root 0, child 1 and
        // grandchild 2, both carrying only meshes, just 2 is flagged, since 1 is a parent. A
        // flagged object therefore never has children waiting for it.
        for (Step& s : plan_.steps)
            if (s.kind == Step::Kind::Create && s.object != 0)
                s.decoration = meshes[s.object] && !kept_[s.object] && !parents[s.object] &&
                               !animated_.count(names_[s.object]);
    }

private:
    // The fields of an object entry the build reads; anything else is left alone, as it does.
    struct Fields {
        // These point into the entry's JSON and are valid only while it stays in place; null means
        // that the field is absent.
        const nlohmann::json *include = nullptr, *name = nullptr, *tag = nullptr, *position = nullptr,
                             *rotation = nullptr, *scale = nullptr, *persistent = nullptr,
                             *components = nullptr, *children = nullptr, *active = nullptr;
        // Sorting by key length first means an unknown key costs few or no text comparisons. A new
        // field has to be added under the case of its exact length, or it is silently ignored.
        void note(std::string_view key, const nlohmann::json& value) {
            const nlohmann::json** slot = nullptr;
            switch (key.size()) {
                case 3:
                    if (key == "tag") slot = &tag;
                    break;
                case 4:
                    if (key == "name") slot = &name;
                    break;
                case 5:
                    if (key == "scale") slot = &scale;
                    break;
                case 6:
                    if (key == "active") slot = &active;
                    break;
                case 8:
                    slot = key == "template"   ? &include
                           : key == "position" ? &position
                           : key == "rotation" ? &rotation
                           : key == "children" ? &children
                                               : nullptr;
                    break;
                case 10:
                    slot = key == "persistent" ? &persistent : key == "components" ? &components : nullptr;
                    break;
                default:
                    break;
            }
            if (slot) *slot = &value;
        }
    };
    static const std::string& text(const nlohmann::json& v) {
        if (!v.is_string()) throw ContentError("not a text");
        return v.get_ref<const std::string&>();
    }
    static bool flag(const nlohmann::json& v) {
        if (!v.is_boolean()) throw ContentError("not true or false");
        return v.get<bool>();
    }

    // The new index is valid at once in the plan's count, `names_` and `kept_`; all three must
    // grow here together.
    uint32_t create(std::string name, uint32_t parent) {
        const uint32_t o = plan_.objects++;
        names_.push_back(std::move(name));
        kept_.push_back(false);
        Step& made = add(Step::Kind::Create, o);
        made.parent = parent;
        made.interned = world_.intern(names_.back());
        return o;
    }

    // The returned reference points into the growing step list, so fill the step in before adding
    // another one.
    Step& add(Step::Kind kind, uint32_t object) {
        Step& step = plan_.steps.emplace_back();
        step.kind = kind;
        step.object = object;
        return step;
    }

    void component(const nlohmann::json& cd, uint32_t o, const std::string& where) {
        using json_util::get;
        std::string type = cd.is_object() ? get<std::string>(cd, "type", "") : "";
        const ComponentRegistry& registry = world_.registry();
        if (!registry.has(type)) throw ContentError("unknown component type");
        TemplatePlan::ComponentStep c;
        c.typeName = world_.intern(type);
        // A pointer and not a copy: the parsed JSON has to outlive the plan for types that are
        // loaded anew for each object.
        c.properties = &cd;
        c.where = where;
        // Without a copier the prototype stays null, and the replay creates and loads the
        // component itself. With one, a load error already surfaces here and ends the compilation.
        if ((c.copier = registry.copier(type))) {
            // Loaded here once, as the JSON build would load it for each object.
            std::shared_ptr<Component> prototype = registry.create(type);
            prototype->load(cd);
            if (auto* animator = dynamic_cast<const Animator*>(prototype.get())) noteAnimated(*animator);
            c.prototype = std::move(prototype);
        }
        // Once false this stays false. It has to read `type` before the next line moves it away.
        leavesUnseen_ = leavesUnseen_ && (seesNoLeaf(type) || registry.awakeKeepsToItsObject(type));
        c.type = std::move(type);
        // The size before the push is the index that the new entry is about to get, so these two
        // lines must keep their order.
        add(Step::Kind::Component, o).component = uint32_t(plan_.components.size());
        plan_.components.push_back(std::move(c));
    }

    // A type whose awake looks at no other object: mesh renderers; animators (the leaves their
    // controller names are kept); colliders, which only enter the physics scene.
    static bool seesNoLeaf(std::string_view type) {
        return type == MeshRenderer::kTypeName || type == Animator::kTypeName ||
               type == BoxCollider::kTypeName || type == CapsuleCollider::kTypeName;
    }

    // The names an animator binds: no object of such a name is left out, whatever its parts.
    void noteAnimated(const Animator& animator) {
        auto controller = loadAnimatorController(world_.resources(), animator.controllerPath());
        // Each part of a path is noted by itself: Body/Arm gives Body (0 to 4), then Arm (5 to 8),
        // and ends at 9. Names are matched anywhere in the template, whatever their parent, which
        // can only keep more objects than the animator binds.
        for (const std::string& path : controller->paths)
            for (size_t from = 0; from <= path.size();) {
                size_t slash = std::min(path.find('/', from), path.size());
                animated_.insert(path.substr(from, slash - from));
                from = slash + 1;
            }
    }

    World& world_;
    TemplatePlan& plan_;
    std::vector<std::string> including_;
    int depth_ = 0;
    size_t visits_ = 0;
    std::vector<std::string> names_;  // each object's name as the template leaves it
    std::vector<bool> kept_;          // tagged, persistent, activity set, or carries more than looks
    std::set<std::string, std::less<>> animated_;
    bool leavesUnseen_ = true;  // no component that might look at a leaf in its awake
};

}  // namespace

// If anything throws, the half-made plan is dropped with its pointer and the caller gets none.
std::unique_ptr<TemplatePlan> compileTemplate(World& world, std::string_view path) {
    auto plan = std::make_unique<TemplatePlan>();
    Compiler compiler(world, *plan, path);
    compiler.node(world.resources().loadJson(path), TemplatePlan::kOuterParent, path);
    compiler.markDecoration();
    return plan;
}

// Carries out the steps in order under `parent` and appends each new component to `created` in the
// order it was made. Returns the root, or null for a plan without objects.
SceneObject* World::runPlan(const TemplatePlan& plan, SceneObject* parent, std::vector<Component*>& created) {
    using Kind = Step::Kind;
    std::vector<SceneObject*> made(plan.objects, nullptr);
    // The decoration flags are part of the plan whatever the world; whether they count is decided
    // here.
    const bool leaveOutLooks = !config_.drawn;
    for (const Step& s : plan.steps) {
        if (s.kind == Kind::Create) {
            if (s.decoration && leaveOutLooks) {
                ++nextId_;  // its id stays used, as when it is made and dropped
                continue;
            }
            // The parent's Create step comes earlier and a parent is never decoration, so its
            // place in the table is already filled.
            made[s.object] =
                createObject(s.interned, s.parent == TemplatePlan::kOuterParent ? parent : made[s.parent]);
            continue;
        }
        SceneObject* o = made[s.object];
        // Null means the object was left out as decoration, so its name, placement and mesh steps
        // are passed over too.
        if (!o) continue;
        switch (s.kind) {
            case Kind::Name:
                o->name_ = s.interned;  // setName, with the name interned when the plan was made
                break;
            case Kind::Tag:
                // setTag, the same way: one interned copy per text, so equal texts are one pointer.
                if (o->tag_ != s.interned) {
                    // The old tag is saved before it is overwritten because `tagChanged` is given
                    // it. An unchanged tag raises no notice.
                    const std::string* old = o->tag_;
                    o->tag_ = s.interned;
                    tagChanged(o, old);
                }
                break;
            case Kind::Position:
                o->setLocalPosition(s.vector);
                break;
            case Kind::Rotation:
                o->setLocalRotation(s.rotation);
                break;
            case Kind::Scale:
                o->setLocalScale(s.vector);
                break;
            case Kind::Persistent:
                o->setPersistent(s.flag);
                break;
            case Kind::Active:
                // The field is written directly, so the notices about the hierarchy and membership
                // have to be given here.
                o->active_ = s.flag;
                hierarchyChanged();
                membershipChanged(nullptr);
                break;
            case Kind::Component: {
                const TemplatePlan::ComponentStep& cs = plan.components[s.component];
                std::shared_ptr<Component> c;
                if (cs.prototype) {
                    // Each object gets its own copy, and the prototype stays as loaded for the
                    // next one.
                    c = (*cs.copier)(*cs.prototype);
                } else {
                    c = registry_.create(cs.type);
                    if (!c) throw ContentError(cs.where + ": unknown component type '" + cs.type + "'");
                    try {
                        c->load(*cs.properties);
                    } catch (const std::exception& e) {
                        throw ContentError(cs.where + ": " + cs.type + ": " + e.what());
                    }
                }
                // The object and type name are in place before the component is registered. Its
                // load has already run by then, without the object being set here. The raw pointer
                // is taken first because the move leaves `c` empty.
                c->object_ = o;
                c->typeName_ = cs.typeName;
                Component* raw = c.get();
                o->components_.push_back(std::move(c));
                registerComponent(raw);
                created.push_back(raw);
                break;
            }
            case Kind::Create:
                break;
        }
    }
    return made.empty() ? nullptr : made[0];
}

}  // namespace engine
