/*
 * Builds live UI objects from the JSON descriptions in a package. A named component is looked up,
 * created and filled, and its child nodes are built recursively; a node with 'src' starts another
 * Builder on the package it names and hands on the shared context, which holds the node count, the
 * nesting depth and the chain of components being built. Each node is made by kind, given its
 * common properties, added to its parent, then tied to it by relations and gears. Bad content
 * throws ContentError with a path to the place. The order of steps matters, since later ones look
 * up what earlier ones made.
 */
#include "uikit/builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content_error.h"
#include "engine/content_limits.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/graph.h"
#include "uikit/image.h"
#include "uikit/progress_bar.h"
#include "uikit/schema.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"
#include "uikit/transition.h"

namespace uikit {

using engine::ContentError;
using nlohmann::json;
namespace limits = engine::limits;

namespace {

// Far past any screen in design units, near enough that sums and scales of them stay finite.
constexpr double kLargestNumber = 1e6;

// Reads through a double, so the range is checked before the value is narrowed to float. The
// comparison is written negated so that NaN, which fails every comparison, is refused too. 1000000
// passes, 1000001 throws.
float number(const json& v, const std::string& where) {
    if (!v.is_number()) throw ContentError(where + " must be a number");
    const double d = v.get<double>();
    if (!(std::fabs(d) <= kLargestNumber))
        throw ContentError(where + " is out of range (" + v.dump() + "; at most 1000000 either way)");
    return float(d);
}

// Strict about the type: 0, 1 and "true" are all refused. Checking first also gives an error that
// names the place, where the library's own exception would not.
bool boolean(const json& v, const std::string& where) {
    if (!v.is_boolean()) throw ContentError(where + " must be true or false");
    return v.get<bool>();
}

std::string string(const json& v, const std::string& where) {
    if (!v.is_string()) throw ContentError(where + " must be a string");
    return v.get<std::string>();
}

// The shape is checked first, so a wrong length or type gets the message about two numbers. Range
// is left to number(): [100, 2000000] passes the first test and throws in the second call.
engine::Vec2 pair(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ContentError(where + " must be [a, b] (two numbers)");
    return {number(v[0], where), number(v[1], where)};
}

// Whatever the parser throws is rethrown as a ContentError with the place in front, so callers
// deal with one kind of error for bad content.
engine::Color color(const json& v, const std::string& where) {
    try {
        return engine::Color::parse(v);
    } catch (const std::exception& e) {
        throw ContentError(where + ": " + e.what());
    }
}

// One of a fixed set of names: `field` of `d` read as a string (`fallback` when absent) and
// looked up among `options`; an unknown one is named at `where`.
template <class T, size_t N>
T choice(const json& d, const char* field, const std::string& where, const char* what,
         const std::pair<const char*, T> (&options)[N], T fallback) {
    // Only an absent field gives the fallback. A field that is present but not a string, or not in
    // the table, throws, so a misspelt name is not quietly replaced. The comparison is exact, case
    // included.
    if (!d.contains(field)) return fallback;
    const std::string s = string(d[field], where + ": '" + field + "'");
    for (const auto& [name, value] : options)
        if (s == name) return value;
    throw ContentError(where + ": unknown " + what + " '" + s + "'");
}

// These tables are the vocabulary choice() accepts, so a name missing here is an error in the data
// even when the enum has a value for it. choice() takes the array by reference and deduces its
// length, so a new row needs no count changed.
const std::pair<const char*, engine::Ease> kEases[] = {
    {"linear", engine::Ease::Linear},     {"quadIn", engine::Ease::InQuad},
    {"quadOut", engine::Ease::OutQuad},   {"quadInOut", engine::Ease::InOutQuad},
    {"cubicOut", engine::Ease::OutCubic}, {"backOut", engine::Ease::OutBack}};
const std::pair<const char*, RelationType> kRelations[] = {
    {"size", RelationType::Size}, {"width", RelationType::Width},   {"height", RelationType::Height},
    {"left", RelationType::Left}, {"right", RelationType::Right},   {"centerX", RelationType::CenterX},
    {"top", RelationType::Top},   {"bottom", RelationType::Bottom}, {"middle", RelationType::Middle}};
const std::pair<const char*, TransitionProperty> kTrackProperties[] = {
    {"position", TransitionProperty::Position}, {"scale", TransitionProperty::Scale},
    {"rotation", TransitionProperty::Rotation}, {"alpha", TransitionProperty::Alpha},
    {"visible", TransitionProperty::Visible},   {"color", TransitionProperty::Color}};
const std::pair<const char*, Shape> kShapes[] = {
    {"none", Shape::None}, {"rect", Shape::Rect}, {"ellipse", Shape::Ellipse}, {"polygon", Shape::Polygon}};
const std::pair<const char*, engine::TextAlign> kAligns[] = {{"left", engine::TextAlign::Left},
                                                             {"center", engine::TextAlign::Center},
                                                             {"right", engine::TextAlign::Right}};
const std::pair<const char*, engine::TextVAlign> kVAligns[] = {{"top", engine::TextVAlign::Top},
                                                               {"middle", engine::TextVAlign::Middle},
                                                               {"bottom", engine::TextVAlign::Bottom}};
const std::pair<const char*, AutoSize> kAutoSizes[] = {
    {"none", AutoSize::None}, {"both", AutoSize::Both}, {"height", AutoSize::Height}};
const std::pair<const char*, ButtonMode> kButtonModes[] = {
    {"common", ButtonMode::Common}, {"check", ButtonMode::Check}, {"radio", ButtonMode::Radio}};
const std::pair<const char*, ValueTitle> kTitleTypes[] = {{"percent", ValueTitle::Percent},
                                                          {"valueAndMax", ValueTitle::ValueAndMax},
                                                          {"value", ValueTitle::Value},
                                                          {"none", ValueTitle::None}};

// A page given by name (or by number, read as its name).
int pageOf(const Controller& c, const json& v, const std::string& where) {
    // A number is turned into its text, not used as an index: 1 looks for a page named "1", so
    // with the pages "up" and "down" it throws. Only 'selected' of a controller reads an integer
    // as an index.
    const std::string name = v.is_string() ? v.get<std::string>() : v.dump();
    const int index = c.pageIndex(name);
    if (index < 0) throw ContentError(where + ": controller '" + c.name() + "' has no page '" + name + "'");
    return index;
}

// A component of `kind` made bare, before its package's description fills it.
std::shared_ptr<Component> bare(const std::string& kind) {
    // Any other kind gives a plain Component, so callers check the name with
    // schema::knownComponentType before coming here.
    if (kind == "button") return std::make_shared<Button>();
    if (kind == "progress") return std::make_shared<ProgressBar>();
    if (kind == "slider") return std::make_shared<Slider>();
    return std::make_shared<Component>();
}

// Whether a built component can stand where a node (or definition) of `kind` is asked for.
bool isA(const Component& c, const std::string& kind) {
    // Everything built is a Component, so "component" accepts any class. The other kinds go by
    // dynamic_cast, so classes derived from Button, ProgressBar or Slider pass as well. An unknown
    // kind gives false.
    return kind == "component" || (kind == "button" && dynamic_cast<const Button*>(&c)) ||
           (kind == "progress" && dynamic_cast<const ProgressBar*>(&c)) ||
           (kind == "slider" && dynamic_cast<const Slider*>(&c));
}

// Counts a level of nodes while one is being built.
struct Level {
    // Refers to the caller's counter, not to a copy: the pre-increment raises it and yields the
    // same variable. The destructor lowers it again on every way out of the scope, exceptions
    // included, and copying is deleted because a copy would lower it twice.
    int& nesting;
    explicit Level(int& n) : nesting(++n) {}
    ~Level() { --nesting; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

}  // namespace

std::string Builder::resolve(const json& v, const std::string& where) const {
    const std::string s = string(v, where);
    if (s.find_first_of(":/") != std::string::npos) return s;  // a url (checked where it is used)
    return "ui://" + package_.name() + "/" + s;                // a bare name is an item of this package
}

// Builds a package's component from its definition. The name must exist and its 'type' must be
// known before anything is created; the url made here identifies the component both to the stage's
// extensions and in the include chain.
std::shared_ptr<Component> Builder::component(const std::string& name) {
    const std::string url = "ui://" + package_.name() + "/" + name;
    const json* d = package_.component(name);
    if (!d) throw ContentError("ui: no component '" + name + "' in package '" + package_.name() + "'");
    const std::string where = package_.resourcePath() + ": " + name;
    const std::string type = d->contains("type") ? string((*d)["type"], where + ": 'type'") : "component";
    if (!schema::knownComponentType(type)) throw ContentError(where + ": unknown type '" + type + "'");
    // An extension class registered for this url takes precedence over the built-in one, but it
    // must fit the declared type: typeProperties goes by the real class, so a "button" definition
    // on some other class would have its title or mode ignored.
    std::shared_ptr<Component> c = stage_.makeExtension(url);
    if (c && !isA(*c, type))
        throw ContentError(where + ": the extension class registered for it is not a " + type);
    if (!c) c = bare(type);
    c->setHome(stage_);
    c->setResourceUrl(url);
    // The url has to be on the chain while the children are built, because instance() searches it
    // to detect a component that includes itself. It comes off afterwards, so the same component
    // may be used again beside this one.
    context_.including.push_back(url);
    fill(*c, *d, where);
    context_.including.pop_back();
    // Runs once the whole tree is filled, when every child has its gears and each controller its
    // starting page. onConstructed comes last, so an override finds the children, transitions and
    // type properties in place.
    c->applyControllers();
    c->onConstructed();
    return c;
}

// Controllers come first because the gears of child nodes look them up in the parent, and
// transitions follow the children because their tracks name targets by path. Swapping either pair
// would make valid content throw. Both whole definitions and nodes described in place pass through
// here.
void Builder::fill(Component& c, const json& d, const std::string& where) {
    if (d.contains("size")) {
        const engine::Vec2 s = pair(d["size"], where + ": 'size'");
        c.setSize(s.x, s.y);
    }
    if (d.contains("clip")) c.clipChildren = boolean(d["clip"], where + ": 'clip'");
    controllers(c, d, where);
    children(c, d, where);
    transitions(c, d, where);
    typeProperties(c, d, where);
}

void Builder::controllers(Component& c, const json& d, const std::string& where) {
    if (!d.contains("controllers")) return;
    if (!d["controllers"].is_array()) throw ContentError(where + ": 'controllers' must be a list");
    for (const auto& cd : d["controllers"]) {
        if (!cd.is_object() || !cd.contains("name"))
            throw ContentError(where + ": a controller needs a 'name'");
        const std::string name = string(cd["name"], where + ": controller 'name'");
        const std::string cw = where + ": controller '" + name + "'";
        std::vector<std::string> pages;
        // Without 'pages' the value 2 is handed over in its place. The returned text is the reason
        // for a refusal, and an empty one means that the names were accepted.
        if (std::string why = schema::pageNames(cd.value("pages", json(2)), pages); !why.empty())
            throw ContentError(cw + ": 'pages': " + why);
        auto ctl = std::make_unique<Controller>(name, std::move(pages));
        if (cd.contains("selected")) {
            // A number is the page's index, a string its name.
            const json& sel = cd["selected"];
            // Kept in 64 bits until the range check is done: a value such as 4294967296 cast to
            // int at once could turn into 0 and pass as the first page.
            const int64_t index =
                sel.is_number_integer() ? sel.get<int64_t>() : pageOf(*ctl, sel, cw + ": 'selected'");
            if (index < 0 || index >= ctl->pageCount())
                throw ContentError(cw + ": 'selected' is no page (" + sel.dump() + ")");
            ctl->setSelectedIndex(int(index));
        }
        // The starting page is chosen before the controller is handed over, since the component
        // owns it from here and the local pointer is empty afterwards.
        c.addController(std::move(ctl));
    }
}

void Builder::children(Component& c, const json& d, const std::string& where) {
    if (!d.contains("children")) return;
    if (!d["children"].is_array()) throw ContentError(where + ": 'children' must be a list");
    for (const auto& cd : d["children"]) node(cd, c, where);
}

// Every track is checked and converted before its Transition is created. A transition without
// 'tracks' is accepted and gets an empty list.
void Builder::transitions(Component& c, const json& d, const std::string& where) {
    if (!d.contains("transitions")) return;
    if (!d["transitions"].is_array()) throw ContentError(where + ": 'transitions' must be a list");
    for (const auto& td : d["transitions"]) {
        if (!td.is_object() || !td.contains("name"))
            throw ContentError(where + ": a transition needs a 'name'");
        const std::string name = string(td["name"], where + ": transition 'name'");
        const std::string tw = where + ": transition '" + name + "'";
        const json tracks = td.value("tracks", json::array());
        if (!tracks.is_array()) throw ContentError(tw + ": 'tracks' must be a list");
        std::vector<TransitionTrack> built;
        for (const auto& k : tracks) {
            if (!k.is_object()) throw ContentError(tw + ": a track must be an object");
            TransitionTrack t;
            t.target = k.contains("target") ? string(k["target"], tw + ": 'target'") : "";
            // An absent or empty target skips the lookup. Any other must already exist as a child
            // path, so a misspelt name fails at build time and not when the animation is played.
            if (!t.target.empty() && !c.childByPath(t.target))
                throw ContentError(tw + ": no child '" + t.target + "' to animate");
            // Asked for explicitly, because choice() would otherwise take a missing property for
            // Position.
            if (!k.contains("property")) throw ContentError(tw + ": a track needs a 'property'");
            t.property =
                choice(k, "property", tw, "property", kTrackProperties, TransitionProperty::Position);
            t.time = k.contains("time") ? number(k["time"], tw + ": 'time'") : 0;
            t.duration = k.contains("duration") ? number(k["duration"], tw + ": 'duration'") : 0;
            if (t.time < 0 || t.duration < 0)
                throw ContentError(tw + ": 'time' and 'duration' must not be negative");
            t.ease = choice(k, "ease", tw, "easing", kEases, t.ease);
            // Turns 'to' and 'from' into a flat list of floats whose length depends on the
            // property: two for position and scale, four for a colour (r, g, b, a), one for the
            // rest. Visibility true becomes 1 and false 0. It reads t.property, so that must be
            // set before the first call.
            auto values = [&](const json& v, const std::string& field) -> std::vector<float> {
                const std::string fw = tw + ": '" + field + "'";
                switch (t.property) {
                    case TransitionProperty::Position:
                    case TransitionProperty::Scale: {
                        engine::Vec2 p = pair(v, fw);
                        return {p.x, p.y};
                    }
                    case TransitionProperty::Color: {
                        engine::Color col = color(v, fw);
                        return {col.r, col.g, col.b, col.a};
                    }
                    case TransitionProperty::Visible:
                        return {boolean(v, fw) ? 1.0f : 0.0f};
                    default:
                        return {number(v, fw)};
                }
            };
            if (!k.contains("to")) throw ContentError(tw + ": a track needs 'to'");
            t.to = values(k["to"], "to");
            if (k.contains("from")) {
                // Goes through the same conversion as 'to', so both lists have the same length.
                // hasFrom records that a start value was given; without it 'from' stays empty.
                t.from = values(k["from"], "from");
                t.hasFrom = true;
            }
            built.push_back(std::move(t));
        }
        c.addTransition(std::make_unique<Transition>(name, std::move(built)));
    }
}

// Runs on the definition through fill(), and for a node with 'src' a second time on the node
// itself. Only fields that are present change anything, so the second pass lays the node's values
// over the definition's.
void Builder::typeProperties(Component& c, const json& d, const std::string& where) {
    if (auto* b = dynamic_cast<Button*>(&c)) {
        // The current mode is the fallback, so a node that says nothing about it keeps what the
        // definition chose: a "check" button stays one on the second pass.
        b->setMode(choice(d, "mode", where, "button mode", kButtonModes, b->mode()));
        if (d.contains("title")) b->setTitle(string(d["title"], where + ": 'title'"));
        if (d.contains("icon")) b->setIcon(resolve(d["icon"], where + ": 'icon'"));
        if (d.contains("selected")) b->setSelected(boolean(d["selected"], where + ": 'selected'"));
        // The pair is judged within one description, so a node cannot give just 'page' and rely on
        // the definition for 'controller'. A page number is passed on as its text, 1 as "1", the
        // same reading as in pageOf().
        if (d.contains("controller") || d.contains("page")) {
            if (!d.contains("controller") || !d.contains("page"))
                throw ContentError(where + ": a radio button needs both 'controller' and 'page'");
            const json& p = d["page"];
            b->setRelatedController(string(d["controller"], where + ": 'controller'"),
                                    p.is_string() ? p.get<std::string>() : p.dump());
        }
        if (d.contains("sound")) b->sound = resolve(d["sound"], where + ": 'sound'");
        if (d.contains("soundVolume"))
            b->setSoundVolumeScale(number(d["soundVolume"], where + ": 'soundVolume'"));
        if (d.contains("downScale")) b->downScale = number(d["downScale"], where + ": 'downScale'");
    }
    if (auto* p = dynamic_cast<ProgressBar*>(&c)) {
        p->titleType = choice(d, "titleType", where, "title type", kTitleTypes, p->titleType);
        // The maximum goes in before the value, so setValue runs with the new limit already set.
        if (d.contains("max")) p->setMax(number(d["max"], where + ": 'max'"));
        if (d.contains("value")) p->setValue(number(d["value"], where + ": 'value'"));
    }
}

// Applies what any kind of node may carry and leaves absent fields alone, so sizes and settings
// from the kind's own builder or from an included component survive unless the node overrides
// them.
void Builder::common(Object& o, const json& d, const std::string& where) {
    if (d.contains("xy")) {
        const engine::Vec2 p = pair(d["xy"], where + ": 'xy'");
        o.setPosition(p.x, p.y);
    }
    if (d.contains("size")) {
        const engine::Vec2 s = pair(d["size"], where + ": 'size'");
        o.setSize(s.x, s.y);
    }
    if (d.contains("pivot")) {
        const engine::Vec2 p = pair(d["pivot"], where + ": 'pivot'");
        o.setPivot(p.x, p.y);
    }
    if (d.contains("scale")) {
        const engine::Vec2 s = pair(d["scale"], where + ": 'scale'");
        o.setScale(s.x, s.y);
    }
    if (d.contains("rotation")) o.setRotation(number(d["rotation"], where + ": 'rotation'"));
    if (d.contains("alpha")) o.setAlpha(number(d["alpha"], where + ": 'alpha'"));
    if (d.contains("visible")) o.setVisible(boolean(d["visible"], where + ": 'visible'"));
    if (d.contains("touchable")) o.setTouchable(boolean(d["touchable"], where + ": 'touchable'"));
    if (d.contains("enabled")) o.setEnabled(boolean(d["enabled"], where + ": 'enabled'"));
    // The cast drops the fraction towards zero: 2.7 gives 2 and -1.5 gives -1.
    if (d.contains("sortingOrder"))
        o.setSortingOrder(int(number(d["sortingOrder"], where + ": 'sortingOrder'")));
    if (d.contains("data")) o.data = string(d["data"], where + ": 'data'");
}

// Builds one child and attaches it. The limits are tested before anything is created, so runaway
// content stops early.
std::shared_ptr<Object> Builder::node(const json& d, Component& parent, const std::string& parentWhere) {
    if (!d.is_object() || !d.contains("kind")) throw ContentError(parentWhere + ": a child needs a 'kind'");
    const std::string kind = string(d["kind"], parentWhere + ": 'kind'");
    const std::string name = d.contains("name") ? string(d["name"], parentWhere + ": 'name'") : "";
    // The path grows by one step per level and serves as the prefix of all errors below. Under
    // "dialog", a child named "ok" reads "dialog/ok", and an unnamed image reads "dialog/(image)".
    const std::string where = parentWhere + "/" + (name.empty() ? "(" + kind + ")" : name);
    const Level level(context_.nesting);
    // Reaching kMaxNesting is still allowed; one level more throws. The count has already gone up
    // by then, and the guard above lowers it again as the exception leaves.
    if (context_.nesting > limits::kMaxNesting)
        throw ContentError(where + ": UI nodes nest deeper than " + std::to_string(limits::kMaxNesting) +
                           " levels");
    // Unlike the nesting, this is not lowered when a node is finished, so it limits the total and
    // not the depth. Ten siblings count as ten nodes here but as one level above.
    if (++context_.nodes > limits::kMaxObjects)
        throw ContentError(where + ": the component builds more than " + std::to_string(limits::kMaxObjects) +
                           " nodes");
    std::shared_ptr<Object> o;
    if (kind == "graph")
        o = graph(d, where);
    else if (kind == "image")
        o = image(d, where);
    else if (kind == "text")
        o = text(d, where);
    else if (kind == "group")
        o = group(d, where);
    else if (schema::knownComponentType(kind))
        o = container(kind, d, where);
    else
        throw ContentError(where + ": unknown kind '" + kind + "'");
    o->setName(name);
    // For groups and containers described in place this repeats values they already took before
    // filling. For a node with 'src' it is the first time, and puts the node's size and position
    // over those of the included component.
    common(*o, d, where);
    // Relations and gears follow, once the node has its own position and size and sits in its
    // parent, because they tie it to that parent and to the parent's controllers.
    parent.addChild(o);
    relations(*o, parent, d, where);
    gears(*o, parent, d, where);
    return o;
}

std::shared_ptr<Object> Builder::graph(const json& d, const std::string& where) {
    auto g = std::make_shared<Graph>();
    g->setShape(choice(d, "shape", where, "shape", kShapes, Shape::None));
    if (d.contains("radius")) g->setCornerRadius(number(d["radius"], where + ": 'radius'"));
    if (d.contains("fill")) {
        const json& f = d["fill"];
        // A gradient uses the ordinary colour for its top and a separate one for its bottom, so
        // both must be given. Any other value is read as a single flat colour.
        if (f.is_object()) {
            if (!f.contains("top") || !f.contains("bottom"))
                throw ContentError(where + ": a gradient 'fill' needs 'top' and 'bottom'");
            g->setColor(color(f["top"], where + ": 'fill.top'"));
            g->setFillBottom(color(f["bottom"], where + ": 'fill.bottom'"));
        } else {
            g->setColor(color(f, where + ": 'fill'"));
        }
    }
    if (d.contains("border")) {
        const json& b = d["border"];
        if (!b.is_object()) throw ContentError(where + ": 'border' must be {\"width\": w, \"color\": c}");
        // Either part may be left out: an empty object gives an opaque black border 2 wide.
        g->setBorder(
            b.contains("width") ? number(b["width"], where + ": 'border.width'") : 2,
            b.contains("color") ? color(b["color"], where + ": 'border.color'") : engine::Color{0, 0, 0, 1});
    }
    // Points are checked whatever the shape is, while a polygon without them is refused. Two
    // points throw, three are the least that pass.
    if (d.contains("points")) {
        if (!d["points"].is_array()) throw ContentError(where + ": 'points' must be a list of [x, y]");
        std::vector<engine::Vec2> pts;
        for (const auto& p : d["points"]) pts.push_back(pair(p, where + ": 'points'"));
        if (pts.size() < 3) throw ContentError(where + ": a polygon needs at least three 'points'");
        g->setPoints(std::move(pts));
    } else if (g->shape() == Shape::Polygon) {
        throw ContentError(where + ": a polygon needs 'points'");
    }
    return g;
}

std::shared_ptr<Object> Builder::image(const json& d, const std::string& where) {
    auto i = std::make_shared<Image>();
    i->setHome(stage_);
    if (d.contains("src")) {
        const std::string url = resolve(d["src"], where + ": 'src'");
        const ImageItem* item = stage_.imageItem(url);
        if (!item) throw ContentError(where + ": 'src' names no image ('" + url + "')");
        i->setUrl(url);
        // The picture's pixel size is the starting size. A 'size' on the node replaces it later,
        // when node() calls common().
        i->setSize(float(item->pixelWidth), float(item->pixelHeight));
    }
    if (d.contains("color")) i->setColor(color(d["color"], where + ": 'color'"));
    if (d.contains("flip")) {
        const std::string f = string(d["flip"], where + ": 'flip'");
        i->flipX = f == "x" || f == "both";
        i->flipY = f == "y" || f == "both";
    }
    return i;
}

std::shared_ptr<Object> Builder::text(const json& d, const std::string& where) {
    auto t = std::make_shared<TextField>();
    // Works on a copy of the field's default style and sets it back once, so fields the
    // description leaves out keep their defaults.
    engine::TextStyle s = t->style();
    if (d.contains("fontSize")) s.size = number(d["fontSize"], where + ": 'fontSize'");
    if (d.contains("color")) s.color = color(d["color"], where + ": 'color'");
    s.align = choice(d, "align", where, "'align'", kAligns, s.align);
    s.valign = choice(d, "valign", where, "'valign'", kVAligns, s.valign);
    if (d.contains("wrap")) s.wrap = boolean(d["wrap"], where + ": 'wrap'");
    if (d.contains("lineSpacing")) s.lineSpacing = number(d["lineSpacing"], where + ": 'lineSpacing'");
    if (d.contains("outline")) {
        const json& ol = d["outline"];
        if (!ol.is_object()) throw ContentError(where + ": 'outline' must be {\"width\": w, \"color\": c}");
        s.outline = ol.contains("width") ? number(ol["width"], where + ": 'outline.width'") : 2;
        if (ol.contains("color")) s.outlineColor = color(ol["color"], where + ": 'outline.color'");
    }
    if (d.contains("shadow")) {
        const json& sh = d["shadow"];
        if (!sh.is_object())
            throw ContentError(where + ": 'shadow' must be {\"offset\": [x, y], \"color\": c}");
        // The presence of 'shadow' switches it on, even as an empty object; offset and colour then
        // stay at the style's defaults.
        s.shadow = true;
        if (sh.contains("offset")) s.shadowOffset = pair(sh["offset"], where + ": 'shadow.offset'");
        if (sh.contains("color")) s.shadowColor = color(sh["color"], where + ": 'shadow.color'");
    }
    t->setStyle(s);
    // Read here although common() sets it again later, so the box has its size before the sizing
    // mode and the text are applied.
    if (d.contains("size")) {
        const engine::Vec2 sz = pair(d["size"], where + ": 'size'");
        t->setSize(sz.x, sz.y);
    }
    if (d.contains("autoSize"))
        t->setAutoSize(choice(d, "autoSize", where, "'autoSize'", kAutoSizes, AutoSize::None));
    if (d.contains("text")) t->setText(string(d["text"], where + ": 'text'"));
    stage_.adoptText(*t);
    if (d.contains("textKey")) t->setTextKey(string(d["textKey"], where + ": 'textKey'"));
    return t;
}

std::shared_ptr<Object> Builder::group(const json& d, const std::string& where) {
    auto g = std::make_shared<Group>();
    // Position, size and the rest are set before the children are built, so that a child's
    // relation to this group is made against the group's real size. container() keeps the same
    // order.
    common(*g, d, where);
    fill(*g, d, where);
    return g;
}

std::shared_ptr<Object> Builder::container(const std::string& kind, const json& d, const std::string& where) {
    // With 'src' the content comes from the definition: 'children', 'controllers' and
    // 'transitions' written on the node itself are not read. Without it the node is filled in
    // place and finished with the same last two calls as component().
    if (d.contains("src")) return instance(kind, d, where);
    std::shared_ptr<Component> c = bare(kind);
    c->setHome(stage_);
    common(*c, d, where);
    fill(*c, d, where);
    c->applyControllers();
    c->onConstructed();
    return c;
}

// Resolves the url step by step (form, loaded package, existing component), so each failure is
// reported at the node that asked and not from within the other package.
std::shared_ptr<Component> Builder::instance(const std::string& kind, const json& d,
                                             const std::string& where) {
    const std::string url = resolve(d["src"], where + ": 'src'");
    std::string pkg, item;
    if (!parseUrl(url, pkg, item)) throw ContentError(where + ": 'src' is not a ui:// url ('" + url + "')");
    const Package* p = stage_.package(pkg);
    if (!p) throw ContentError(where + ": 'src' names package '" + pkg + "', which is not loaded");
    if (!p->component(item)) throw ContentError(where + ": 'src' names no component ('" + url + "')");
    // A component met again among those being built would include itself for ever: the line
    // names the whole round, from where it began.
    auto& chain = context_.including;
    // With x, a and b on the chain and b including a, the search stops at a, the round is a and b,
    // and the message reads "a -> b -> a". x is left out, since it only leads to the loop. The
    // text is built before the list is moved into the exception.
    if (auto again = std::find(chain.begin(), chain.end(), url); again != chain.end()) {
        std::vector<std::string> round(again, chain.end());
        std::string text;
        for (const std::string& u : round) text += u + " -> ";
        throw IncludeCycle(where + ": 'src': " + url + " includes itself (" + text + url + ")",
                           std::move(round));
    }
    // The new builder works on the package that owns the component, so bare names in that
    // definition mean items of that package. The context is passed along for the limits and the
    // cycle test.
    std::shared_ptr<Component> c = Builder(stage_, *p, context_).component(item);
    // Can only be tested on the finished object, since its class comes from the definition or an
    // extension. A "button" node pointing at a plain component throws; a "component" node takes
    // anything.
    if (!isA(*c, kind)) throw ContentError(where + ": 'src' (" + url + ") is not a " + kind);
    // Uses this builder, not the one that built the component, so a bare 'icon' or 'sound' on the
    // node is looked for in the package where the node is written.
    typeProperties(*c, d, where);
    return c;
}

void Builder::relations(Object& o, Component& parent, const json& d, const std::string& where) {
    if (!d.contains("relations")) return;
    if (!d["relations"].is_array()) throw ContentError(where + ": 'relations' must be a list");
    for (const auto& r : d["relations"]) {
        if (!r.is_object() || !r.contains("type"))
            throw ContentError(where + ": a relation is {\"to\": \"parent\", \"type\": ...}");
        const std::string to = r.contains("to") ? string(r["to"], where + ": relation 'to'") : "parent";
        // The type is known to be present, so the fallback is never used; choice() merely needs
        // one. An absent 'to' means the parent.
        const RelationType type =
            choice(r, "type", where + ": relation", "relation", kRelations, RelationType::Left);
        if (to == "parent")
            o.addRelation(parent, type);
        else if (to == "root")
            o.addRelation(stage_.root(), type);
        else
            throw ContentError(where + ": a relation goes 'to' \"parent\" or \"root\", not '" + to + "'");
    }
}

void Builder::gears(Object& o, Component& parent, const json& d, const std::string& where) {
    if (!d.contains("gears")) return;
    if (!d["gears"].is_array()) throw ContentError(where + ": 'gears' must be a list");
    for (const auto& gd : d["gears"]) {
        if (!gd.is_object() || !gd.contains("controller"))
            throw ContentError(where + ": a gear needs a 'controller'");
        Gear g;
        g.controller = string(gd["controller"], where + ": gear 'controller'");
        // Gears follow the controllers of the parent, not those the node may have itself. This is
        // why fill() makes controllers before children.
        const Controller* c = parent.findController(g.controller);
        if (!c)
            throw ContentError(where + ": gear names controller '" + g.controller + "', which is not there");
        const std::string gw = where + ": gear of '" + g.controller + "'";
        if (gd.contains("visible")) {
            if (!gd["visible"].is_array()) throw ContentError(gw + ": 'visible' must be a list of pages");
            std::set<int> pages;
            // Pages are stored by index in a set, so their order in the list does not matter and a
            // page named twice counts once.
            for (const auto& p : gd["visible"]) pages.insert(pageOf(*c, p, gw));
            g.visibleOn = pages;
        }
        if (gd.contains("pages")) {
            if (!gd["pages"].is_object()) throw ContentError(gw + ": 'pages' must be an object by page");
            for (const auto& [page, v] : gd["pages"].items()) {
                // Object keys are always strings in JSON, so "0" here means the page named "0",
                // not the first one.
                const int index = pageOf(*c, json(page), gw);
                const std::string pw = gw + " page '" + page + "'";
                if (!v.is_object()) throw ContentError(pw + " must be an object");
                g.pages[index] = gearValues(v, pw);
            }
        }
        // Taken after common() has set the node's own values, so those are what is remembered, and
        // after the gear is filled, since the capture is given the gear as well. It has to come
        // before the move, which gives the gear away.
        g.defaults = captureGearDefaults(o, g);
        o.addGear(std::move(g));
    }
}

// Sets only the values that are listed; the others stay as a new GearValues has them. {"xy": [10,
// 20]} gives x 10 and y 20 and touches nothing else. Names inside are resolved against this
// builder's package.
GearValues Builder::gearValues(const json& v, const std::string& pw) const {
    GearValues gv;
    for (const auto& [key, val] : v.items()) {
        const std::string fw = pw + ": '" + key + "'";
        if (key == "xy") {
            engine::Vec2 p = pair(val, fw);
            gv.x = p.x, gv.y = p.y;
        } else if (key == "size") {
            engine::Vec2 p = pair(val, fw);
            gv.width = p.x, gv.height = p.y;
        } else if (key == "scale") {
            engine::Vec2 p = pair(val, fw);
            gv.scaleX = p.x, gv.scaleY = p.y;
        } else if (key == "alpha") {
            gv.alpha = number(val, fw);
        } else if (key == "rotation") {
            gv.rotation = number(val, fw);
        } else if (key == "color") {
            gv.color = color(val, fw);
        } else if (key == "text") {
            gv.text = string(val, fw);
        } else if (key == "icon") {
            gv.icon = resolve(val, fw);
        } else if (key == "enabled") {
            gv.enabled = boolean(val, fw);
        } else if (key == "touchable") {
            gv.touchable = boolean(val, fw);
        } else {
            // An unknown key is an error here, so a misspelt property is reported with its page
            // and not silently skipped. A new gear property needs a branch above.
            throw ContentError(pw + ": a gear cannot set '" + key + "'");
        }
    }
    return gv;
}

}  // namespace uikit
