#include "uikit/builder.h"

#include "engine/content_error.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/graph.h"
#include "uikit/image.h"
#include "uikit/progress_bar.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"
#include "uikit/transition.h"

namespace uikit {

using engine::ContentError;
using nlohmann::json;

namespace {

constexpr int kMaxDepth = 16;

float number(const json& v, const std::string& where) {
    if (!v.is_number()) throw ContentError(where + " must be a number");
    return v.get<float>();
}

bool boolean(const json& v, const std::string& where) {
    if (!v.is_boolean()) throw ContentError(where + " must be true or false");
    return v.get<bool>();
}

std::string string(const json& v, const std::string& where) {
    if (!v.is_string()) throw ContentError(where + " must be a string");
    return v.get<std::string>();
}

engine::Vec2 pair(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ContentError(where + " must be [a, b] (two numbers)");
    return {v[0].get<float>(), v[1].get<float>()};
}

engine::Color color(const json& v, const std::string& where) {
    try {
        return engine::Color::parse(v);
    } catch (const std::exception& e) {
        throw ContentError(where + ": " + e.what());
    }
}

engine::Ease ease(const json& v, const std::string& where) {
    const std::string s = string(v, where);
    if (s == "linear") return engine::Ease::Linear;
    if (s == "quadIn") return engine::Ease::InQuad;
    if (s == "quadOut") return engine::Ease::OutQuad;
    if (s == "quadInOut") return engine::Ease::InOutQuad;
    if (s == "cubicOut") return engine::Ease::OutCubic;
    if (s == "backOut") return engine::Ease::OutBack;
    throw ContentError(where + ": unknown easing '" + s + "'");
}

RelationType relationType(const std::string& s, const std::string& where) {
    static const std::pair<const char*, RelationType> kTypes[] = {
        {"size", RelationType::Size}, {"width", RelationType::Width},   {"height", RelationType::Height},
        {"left", RelationType::Left}, {"right", RelationType::Right},   {"centerX", RelationType::CenterX},
        {"top", RelationType::Top},   {"bottom", RelationType::Bottom}, {"middle", RelationType::Middle}};
    for (const auto& [name, type] : kTypes)
        if (s == name) return type;
    throw ContentError(where + ": unknown relation '" + s + "'");
}

std::vector<std::string> pageNames(const json& v, const std::string& where) {
    std::vector<std::string> out;
    if (v.is_number_integer()) {
        for (int i = 0; i < v.get<int>(); ++i) out.push_back(std::to_string(i));
    } else if (v.is_array()) {
        for (const auto& p : v) out.push_back(p.is_string() ? p.get<std::string>() : p.dump());
    } else {
        throw ContentError(where + " must be a list of page names or a number of pages");
    }
    if (out.empty()) throw ContentError(where + ": a controller needs at least one page");
    return out;
}

// A page given by name (or by number, read as its name).
int pageOf(const Controller& c, const json& v, const std::string& where) {
    const std::string name = v.is_string() ? v.get<std::string>() : v.dump();
    const int index = c.pageIndex(name);
    if (index < 0) throw ContentError(where + ": controller '" + c.name() + "' has no page '" + name + "'");
    return index;
}

}  // namespace

std::string Builder::resolve(const json& v, const std::string& where) const {
    const std::string s = string(v, where);
    if (s.find_first_of(":/") != std::string::npos) return s;  // a url (checked where it is used)
    return "ui://" + package_.name() + "/" + s;                // a bare name is an item of this package
}

std::shared_ptr<Component> Builder::component(const std::string& name, int depth) {
    const std::string url = "ui://" + package_.name() + "/" + name;
    if (depth > kMaxDepth) throw ContentError(package_.resourcePath() + ": " + name + " contains itself");
    const json* d = package_.component(name);
    if (!d) throw ContentError("ui: no component '" + name + "' in package '" + package_.name() + "'");
    const std::string where = package_.resourcePath() + ": " + name;
    const std::string type = d->contains("type") ? string((*d)["type"], where + ": 'type'") : "component";
    std::shared_ptr<Component> c = stage_.makeExtension(url);
    if (c) {
        const bool fits = type == "component" || (type == "button" && dynamic_cast<Button*>(c.get())) ||
                          (type == "progress" && dynamic_cast<ProgressBar*>(c.get())) ||
                          (type == "slider" && dynamic_cast<Slider*>(c.get()));
        if (!fits) throw ContentError(where + ": the extension class registered for it is not a " + type);
    } else if (type == "component") {
        c = std::make_shared<Component>();
    } else if (type == "button") {
        c = std::make_shared<Button>();
    } else if (type == "progress") {
        c = std::make_shared<ProgressBar>();
    } else if (type == "slider") {
        c = std::make_shared<Slider>();
    } else {
        throw ContentError(where + ": unknown type '" + type + "'");
    }
    c->setResourceUrl(url);
    fill(*c, *d, where, depth);
    c->applyControllers();
    c->onConstructed();
    return c;
}

void Builder::fill(Component& c, const json& d, const std::string& where, int depth) {
    if (d.contains("size")) {
        const engine::Vec2 s = pair(d["size"], where + ": 'size'");
        c.setSize(s.x, s.y);
    }
    if (d.contains("clip")) c.clipChildren = boolean(d["clip"], where + ": 'clip'");
    if (d.contains("controllers")) {
        if (!d["controllers"].is_array()) throw ContentError(where + ": 'controllers' must be a list");
        for (const auto& cd : d["controllers"]) {
            if (!cd.is_object() || !cd.contains("name"))
                throw ContentError(where + ": a controller needs a 'name'");
            const std::string name = string(cd["name"], where + ": controller 'name'");
            const std::string cw = where + ": controller '" + name + "'";
            auto ctl =
                std::make_unique<Controller>(name, pageNames(cd.value("pages", json(2)), cw + ": 'pages'"));
            if (cd.contains("selected")) {
                // A number is the page's index, a string its name.
                const json& sel = cd["selected"];
                const int index =
                    sel.is_number_integer() ? sel.get<int>() : pageOf(*ctl, sel, cw + ": 'selected'");
                if (index < 0 || index >= ctl->pageCount())
                    throw ContentError(cw + ": 'selected' is no page (" + sel.dump() + ")");
                ctl->setSelectedIndex(index);
            }
            c.addController(std::move(ctl));
        }
    }
    if (d.contains("children")) {
        if (!d["children"].is_array()) throw ContentError(where + ": 'children' must be a list");
        for (const auto& cd : d["children"]) node(cd, c, where, depth);
    }
    if (d.contains("transitions")) {
        if (!d["transitions"].is_array()) throw ContentError(where + ": 'transitions' must be a list");
        for (const auto& td : d["transitions"]) {
            if (!td.is_object() || !td.contains("name"))
                throw ContentError(where + ": a transition needs a 'name'");
            const std::string name = string(td["name"], where + ": transition 'name'");
            const std::string tw = where + ": transition '" + name + "'";
            std::vector<TransitionTrack> tracks;
            for (const auto& k : td.value("tracks", json::array())) {
                TransitionTrack t;
                t.target = k.contains("target") ? string(k["target"], tw + ": 'target'") : "";
                if (!t.target.empty() && !c.childByPath(t.target))
                    throw ContentError(tw + ": no child '" + t.target + "' to animate");
                const std::string prop =
                    k.contains("property") ? string(k["property"], tw + ": 'property'") : "";
                static const std::pair<const char*, TransitionProperty> kProps[] = {
                    {"position", TransitionProperty::Position}, {"scale", TransitionProperty::Scale},
                    {"rotation", TransitionProperty::Rotation}, {"alpha", TransitionProperty::Alpha},
                    {"visible", TransitionProperty::Visible},   {"color", TransitionProperty::Color}};
                bool found = false;
                for (const auto& [n, p] : kProps)
                    if (prop == n) t.property = p, found = true;
                if (!found) throw ContentError(tw + ": unknown property '" + prop + "'");
                t.time = k.contains("time") ? number(k["time"], tw + ": 'time'") : 0;
                t.duration = k.contains("duration") ? number(k["duration"], tw + ": 'duration'") : 0;
                if (t.time < 0 || t.duration < 0)
                    throw ContentError(tw + ": 'time' and 'duration' must not be negative");
                if (k.contains("ease")) t.ease = ease(k["ease"], tw + ": 'ease'");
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
                    t.from = values(k["from"], "from");
                    t.hasFrom = true;
                }
                tracks.push_back(std::move(t));
            }
            c.addTransition(std::make_unique<Transition>(name, std::move(tracks)));
        }
    }
    typeProperties(c, d, where);
}

void Builder::typeProperties(Component& c, const json& d, const std::string& where) {
    if (auto* b = dynamic_cast<Button*>(&c)) {
        if (d.contains("mode")) {
            const std::string m = string(d["mode"], where + ": 'mode'");
            if (m == "common")
                b->setMode(ButtonMode::Common);
            else if (m == "check")
                b->setMode(ButtonMode::Check);
            else if (m == "radio")
                b->setMode(ButtonMode::Radio);
            else
                throw ContentError(where + ": unknown button mode '" + m + "'");
        }
        if (d.contains("title")) b->setTitle(string(d["title"], where + ": 'title'"));
        if (d.contains("icon")) b->setIcon(resolve(d["icon"], where + ": 'icon'"));
        if (d.contains("selected")) b->setSelected(boolean(d["selected"], where + ": 'selected'"));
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
        if (d.contains("titleType")) {
            const std::string t = string(d["titleType"], where + ": 'titleType'");
            if (t == "percent")
                p->titleType = ValueTitle::Percent;
            else if (t == "valueAndMax")
                p->titleType = ValueTitle::ValueAndMax;
            else if (t == "value")
                p->titleType = ValueTitle::Value;
            else if (t == "none")
                p->titleType = ValueTitle::None;
            else
                throw ContentError(where + ": unknown title type '" + t + "'");
        }
        if (d.contains("max")) p->setMax(number(d["max"], where + ": 'max'"));
        if (d.contains("value")) p->setValue(number(d["value"], where + ": 'value'"));
    }
}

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
    if (d.contains("sortingOrder"))
        o.setSortingOrder(int(number(d["sortingOrder"], where + ": 'sortingOrder'")));
    if (d.contains("data")) o.data = string(d["data"], where + ": 'data'");
}

std::shared_ptr<Object> Builder::node(const json& d, Component& parent, const std::string& parentWhere,
                                      int depth) {
    if (!d.is_object() || !d.contains("kind")) throw ContentError(parentWhere + ": a child needs a 'kind'");
    const std::string kind = string(d["kind"], parentWhere + ": 'kind'");
    const std::string name = d.contains("name") ? string(d["name"], parentWhere + ": 'name'") : "";
    const std::string where = parentWhere + "/" + (name.empty() ? "(" + kind + ")" : name);
    std::shared_ptr<Object> o;
    if (kind == "graph") {
        auto g = std::make_shared<Graph>();
        const std::string shape = d.contains("shape") ? string(d["shape"], where + ": 'shape'") : "none";
        if (shape == "none")
            g->setShape(Shape::None);
        else if (shape == "rect")
            g->setShape(Shape::Rect);
        else if (shape == "ellipse")
            g->setShape(Shape::Ellipse);
        else if (shape == "polygon")
            g->setShape(Shape::Polygon);
        else
            throw ContentError(where + ": unknown shape '" + shape + "'");
        if (d.contains("radius")) g->setCornerRadius(number(d["radius"], where + ": 'radius'"));
        if (d.contains("fill")) {
            const json& f = d["fill"];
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
            g->setBorder(b.contains("width") ? number(b["width"], where + ": 'border.width'") : 2,
                         b.contains("color") ? color(b["color"], where + ": 'border.color'")
                                             : engine::Color{0, 0, 0, 1});
        }
        if (d.contains("points")) {
            if (!d["points"].is_array()) throw ContentError(where + ": 'points' must be a list of [x, y]");
            std::vector<engine::Vec2> pts;
            for (const auto& p : d["points"]) pts.push_back(pair(p, where + ": 'points'"));
            if (pts.size() < 3) throw ContentError(where + ": a polygon needs at least three 'points'");
            g->setPoints(std::move(pts));
        } else if (g->shape() == Shape::Polygon) {
            throw ContentError(where + ": a polygon needs 'points'");
        }
        o = g;
    } else if (kind == "image") {
        auto i = std::make_shared<Image>();
        if (d.contains("src")) {
            const std::string url = resolve(d["src"], where + ": 'src'");
            const ImageItem* item = stage_.imageItem(url);
            if (!item) throw ContentError(where + ": 'src' names no image ('" + url + "')");
            i->setUrl(url);
            i->setSize(float(item->pixelWidth), float(item->pixelHeight));
        }
        if (d.contains("color")) i->setColor(color(d["color"], where + ": 'color'"));
        if (d.contains("flip")) {
            const std::string f = string(d["flip"], where + ": 'flip'");
            i->flipX = f == "x" || f == "both";
            i->flipY = f == "y" || f == "both";
        }
        o = i;
    } else if (kind == "text") {
        auto t = std::make_shared<TextField>();
        engine::TextStyle s = t->style();
        if (d.contains("fontSize")) s.size = number(d["fontSize"], where + ": 'fontSize'");
        if (d.contains("color")) s.color = color(d["color"], where + ": 'color'");
        if (d.contains("align")) {
            const std::string a = string(d["align"], where + ": 'align'");
            if (a == "left")
                s.align = engine::TextAlign::Left;
            else if (a == "center")
                s.align = engine::TextAlign::Center;
            else if (a == "right")
                s.align = engine::TextAlign::Right;
            else
                throw ContentError(where + ": unknown 'align' '" + a + "'");
        }
        if (d.contains("valign")) {
            const std::string a = string(d["valign"], where + ": 'valign'");
            if (a == "top")
                s.valign = engine::TextVAlign::Top;
            else if (a == "middle")
                s.valign = engine::TextVAlign::Middle;
            else if (a == "bottom")
                s.valign = engine::TextVAlign::Bottom;
            else
                throw ContentError(where + ": unknown 'valign' '" + a + "'");
        }
        if (d.contains("wrap")) s.wrap = boolean(d["wrap"], where + ": 'wrap'");
        if (d.contains("lineSpacing")) s.lineSpacing = number(d["lineSpacing"], where + ": 'lineSpacing'");
        if (d.contains("outline")) {
            const json& ol = d["outline"];
            if (!ol.is_object())
                throw ContentError(where + ": 'outline' must be {\"width\": w, \"color\": c}");
            s.outline = ol.contains("width") ? number(ol["width"], where + ": 'outline.width'") : 2;
            if (ol.contains("color")) s.outlineColor = color(ol["color"], where + ": 'outline.color'");
        }
        if (d.contains("shadow")) {
            const json& sh = d["shadow"];
            if (!sh.is_object())
                throw ContentError(where + ": 'shadow' must be {\"offset\": [x, y], \"color\": c}");
            s.shadow = true;
            if (sh.contains("offset")) s.shadowOffset = pair(sh["offset"], where + ": 'shadow.offset'");
            if (sh.contains("color")) s.shadowColor = color(sh["color"], where + ": 'shadow.color'");
        }
        t->setStyle(s);
        if (d.contains("size")) {
            const engine::Vec2 sz = pair(d["size"], where + ": 'size'");
            t->setSize(sz.x, sz.y);
        }
        if (d.contains("autoSize")) {
            const std::string a = string(d["autoSize"], where + ": 'autoSize'");
            if (a == "none")
                t->setAutoSize(AutoSize::None);
            else if (a == "both")
                t->setAutoSize(AutoSize::Both);
            else if (a == "height")
                t->setAutoSize(AutoSize::Height);
            else
                throw ContentError(where + ": unknown 'autoSize' '" + a + "'");
        }
        if (d.contains("text")) t->setText(string(d["text"], where + ": 'text'"));
        stage_.adoptText(*t);
        if (d.contains("textKey")) t->setTextKey(string(d["textKey"], where + ": 'textKey'"));
        o = t;
    } else if (kind == "group") {
        auto g = std::make_shared<Group>();
        common(*g, d, where);
        fill(*g, d, where, depth);
        o = g;
    } else if (kind == "component" || kind == "button" || kind == "progress" || kind == "slider") {
        std::shared_ptr<Component> c;
        if (d.contains("src")) {
            const std::string url = resolve(d["src"], where + ": 'src'");
            std::string pkg, item;
            if (!parseUrl(url, pkg, item))
                throw ContentError(where + ": 'src' is not a ui:// url ('" + url + "')");
            const Package* p = stage_.package(pkg);
            if (!p) throw ContentError(where + ": 'src' names package '" + pkg + "', which is not loaded");
            if (!p->component(item)) throw ContentError(where + ": 'src' names no component ('" + url + "')");
            c = Builder(stage_, *p).component(item, depth + 1);
            const bool fits = kind == "component" || (kind == "button" && dynamic_cast<Button*>(c.get())) ||
                              (kind == "progress" && dynamic_cast<ProgressBar*>(c.get())) ||
                              (kind == "slider" && dynamic_cast<Slider*>(c.get()));
            if (!fits) throw ContentError(where + ": 'src' (" + url + ") is not a " + kind);
            typeProperties(*c, d, where);
        } else {
            if (kind == "component")
                c = std::make_shared<Component>();
            else if (kind == "button")
                c = std::make_shared<Button>();
            else if (kind == "progress")
                c = std::make_shared<ProgressBar>();
            else
                c = std::make_shared<Slider>();
            common(*c, d, where);
            fill(*c, d, where, depth);
            c->applyControllers();
            c->onConstructed();
        }
        o = c;
    } else {
        throw ContentError(where + ": unknown kind '" + kind + "'");
    }
    o->setName(name);
    common(*o, d, where);
    parent.addChild(o);
    relationsAndGears(*o, parent, d, where);
    return o;
}

void Builder::relationsAndGears(Object& o, Component& parent, const json& d, const std::string& where) {
    if (d.contains("relations")) {
        if (!d["relations"].is_array()) throw ContentError(where + ": 'relations' must be a list");
        for (const auto& r : d["relations"]) {
            if (!r.is_object() || !r.contains("type"))
                throw ContentError(where + ": a relation is {\"to\": \"parent\", \"type\": ...}");
            const std::string to = r.contains("to") ? string(r["to"], where + ": relation 'to'") : "parent";
            const RelationType type = relationType(string(r["type"], where + ": relation 'type'"), where);
            if (to == "parent")
                o.addRelation(parent, type);
            else if (to == "root")
                o.addRelation(stage_.root(), type);
            else
                throw ContentError(where + ": a relation goes 'to' \"parent\" or \"root\", not '" + to + "'");
        }
    }
    if (!d.contains("gears")) return;
    if (!d["gears"].is_array()) throw ContentError(where + ": 'gears' must be a list");
    for (const auto& gd : d["gears"]) {
        if (!gd.is_object() || !gd.contains("controller"))
            throw ContentError(where + ": a gear needs a 'controller'");
        Gear g;
        g.controller = string(gd["controller"], where + ": gear 'controller'");
        const Controller* c = parent.findController(g.controller);
        if (!c)
            throw ContentError(where + ": gear names controller '" + g.controller + "', which is not there");
        const std::string gw = where + ": gear of '" + g.controller + "'";
        if (gd.contains("visible")) {
            if (!gd["visible"].is_array()) throw ContentError(gw + ": 'visible' must be a list of pages");
            std::set<int> pages;
            for (const auto& p : gd["visible"]) pages.insert(pageOf(*c, p, gw));
            g.visibleOn = pages;
        }
        if (gd.contains("pages")) {
            if (!gd["pages"].is_object()) throw ContentError(gw + ": 'pages' must be an object by page");
            for (const auto& [page, v] : gd["pages"].items()) {
                const int index = pageOf(*c, json(page), gw);
                const std::string pw = gw + " page '" + page + "'";
                if (!v.is_object()) throw ContentError(pw + " must be an object");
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
                        throw ContentError(pw + ": a gear cannot set '" + key + "'");
                    }
                }
                g.pages[index] = gv;
            }
        }
        g.defaults = captureGearDefaults(o, g);
        o.addGear(std::move(g));
    }
}

}  // namespace uikit
