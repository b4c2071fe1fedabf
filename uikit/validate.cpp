/*
 * Checks the JSON packages in an assets folder's UI directory and returns their faults as lines of
 * text. validatePackages first parses the files and gathers a catalogue of item names, then walks
 * each description against that catalogue and the schema, and last builds the components of
 * packages without faults on a Stage. The catalogue must be complete before the second pass, since
 * a url may name a package that sorts later. Exceptions from parsing, checking or building a
 * component become lines too, so one bad file does not hide the faults of the rest.
 */
#include "uikit/validate.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/content_limits.h"
#include "engine/world.h"
#include "uikit/builder.h"
#include "uikit/package.h"
#include "uikit/schema.h"
#include "uikit/stage.h"

namespace uikit {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What the static checks know of every package in the folder: its items by kind.
struct Catalogue {
    // Package name to the names of its items. A package without items of a kind still has an empty
    // set here, which lets url tell an unknown package from an unknown item.
    std::map<std::string, std::set<std::string>> components, images, sounds;
};

// Walks one package description and goes on after a fault instead of stopping at the first.
// container and node call each other down the tree; scopes grows with containers and nesting with
// nodes, and both are back where they were when a call returns normally. The reference members
// mean that the catalogue, names and fault list must outlive the checker.
struct Checker {
    const Catalogue& cat;
    const std::string& pkg;
    const std::string& source;
    const fs::path& assets;
    std::vector<std::string>& faults;
    // Controllers in scope, innermost last: name -> pages.
    std::vector<std::map<std::string, std::vector<std::string>>> scopes;
    int nesting = 0;  // levels of nodes above the one being checked

    // The line starts with the resource path and a colon, which is what validatePackageFile
    // selects by.
    void fault(const std::string& where, const std::string& what) {
        faults.push_back(source + ": " + where + ": " + what);
    }

    // A text field of `d`: its string, `fallback` when it is absent; a value of another kind is a fault.
    std::string text(const json& d, const char* field, const std::string& where, std::string fallback = {}) {
        auto it = d.find(field);
        if (it == d.end()) return fallback;
        if (!it->is_string()) {
            fault(where, std::string("'") + field + "' must be a string");
            return fallback;
        }
        return it->get<std::string>();
    }

    // "ui://Pkg/Item" (or a bare item of this package) of the wanted kind.
    void url(const json& v, const std::string& where, const char* field,
             const std::map<std::string, std::set<std::string>>& items, const char* what) {
        // Each failing step returns after its own line, so a bad url is reported once, for the
        // first thing wrong with it.
        if (!v.is_string()) return fault(where, std::string("'") + field + "' must be a string");
        std::string s = v.get<std::string>(), p, item;
        const bool bare = s.find_first_of(":/") == std::string::npos;  // an item of this package
        if (bare) s = "ui://" + pkg + "/" + s;
        if (!parseUrl(s, p, item))
            return fault(where, std::string("'") + field + "' is not a ui:// url ('" + s + "')");
        auto it = items.find(p);
        if (it == items.end())
            return fault(where,
                         std::string("'") + field + "' names package '" + p + "', which is not in UI/");
        if (!it->second.count(item))
            fault(where, std::string("'") + field + "' names no " + what + " ('" + s + "')");
    }

    // Searches from the innermost scope outwards, so a container's own controller hides one of the
    // same name further out. Null means none is in scope. The pointer leads into scopes and should
    // not be kept once a scope is pushed or popped.
    const std::vector<std::string>* controller(const std::string& name) const {
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
            if (auto f = it->find(name); f != it->end()) return &f->second;
        return nullptr;
    }

    void page(const std::vector<std::string>& pages, const json& v, const std::string& where,
              const std::string& ctl) {
        // A page that is not a string is compared by its JSON text, so the number 1 matches a page
        // named "1".
        const std::string name = v.is_string() ? v.get<std::string>() : v.dump();
        if (std::find(pages.begin(), pages.end(), name) == pages.end())
            fault(where, "controller '" + ctl + "' has no page '" + name + "'");
    }

    // Follows a path such as "panel/icon" one name at a time, taking the first child of that name
    // at each level.
    static bool hasPath(const json& container, const std::string& path) {
        const json* at = &container;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            const json* next = nullptr;
            if (at->contains("children") && (*at)["children"].is_array())
                for (const auto& c : (*at)["children"])
                    if (c.is_object() && c.contains("name") && c["name"] == part) {
                        next = &c;
                        break;
                    }
            // A miss still passes when the node has a "src" and no children of its own, because
            // the rest of the path may lie in the template, which is not opened here.
            if (!next)
                return !at->contains("children") && at->contains("src");  // inside a template: its check
            at = next;
        }
        return true;
    }

    // Checks a node that opens a controller scope. Its own controllers are gathered first, a radio
    // button's link is checked against the outer scopes, and then children and transitions are
    // visited with the new scope in place. definition is true for a component listed directly in
    // the package, which has no parent whose controller it could name.
    void container(const json& d, const std::string& where, const std::string& kind, bool definition) {
        std::map<std::string, std::vector<std::string>> own;
        if (d.contains("controllers") && d["controllers"].is_array())
            for (const auto& c : d["controllers"]) {
                if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
                    fault(where, "a controller needs a 'name'");
                    continue;
                }
                std::vector<std::string> pages;
                const std::string name = c["name"].get<std::string>();
                // When "pages" is left out, the number 2 goes through pageNames just as a written
                // value would.
                if (std::string why = schema::pageNames(c.value("pages", json(2)), pages); !why.empty())
                    fault(where + ": controller '" + name + "'", "'pages': " + why);
                // Entered even when its pages are faulty, so that gears naming this controller do
                // not report it as missing too.
                own[name] = pages;
            }
        // A radio button's controller lives in its parent, so the scope opens after its own keys.
        if (kind == "button" && !definition && d.contains("controller")) {
            const std::string ctl = d["controller"].is_string() ? d["controller"].get<std::string>() : "";
            if (const auto* pages = controller(ctl)) {
                if (d.contains("page")) page(*pages, d["page"], where, ctl);
            } else {
                fault(where, "radio button names controller '" + ctl + "', which is not there");
            }
        }
        // Pushed even when there are no controllers, so the pop at the end always has its match.
        scopes.push_back(own);
        if (d.contains("children") && d["children"].is_array())
            for (const auto& c : d["children"]) node(c, where);
        if (d.contains("transitions") && d["transitions"].is_array())
            for (const auto& t : d["transitions"]) {
                if (!t.is_object()) continue;  // the loader names it
                const std::string tw = where + ": transition '" + text(t, "name", where, "?") + "'";
                if (!t.contains("tracks") || !t["tracks"].is_array()) continue;
                for (const auto& k : t["tracks"]) {
                    // A track that is not an object counts as having no target. An empty target
                    // means the component itself, so there is no path to look up.
                    const std::string target = k.is_object() ? text(k, "target", tw) : "";
                    if (!target.empty() && !hasPath(d, target))
                        fault(tw, "no child '" + target + "' to animate");
                }
            }
        scopes.pop_back();
    }

    // node calls this before container opens the node's own scope, so a gear is matched against
    // the controllers of the containers around it, not those its node declares.
    void gears(const json& d, const std::string& where) {
        if (!d.contains("gears") || !d["gears"].is_array()) return;
        for (const auto& g : d["gears"]) {
            if (!g.is_object() || !g.contains("controller") || !g["controller"].is_string()) {
                fault(where, "a gear needs a 'controller'");
                continue;
            }
            const std::string ctl = g["controller"].get<std::string>();
            const auto* pages = controller(ctl);
            if (!pages) {
                fault(where, "gear names controller '" + ctl + "', which is not there");
                continue;
            }
            if (g.contains("visible") && g["visible"].is_array())
                for (const auto& p : g["visible"]) page(*pages, p, where + ": gear", ctl);
            // Here the page names are the object's keys; wrapping each in json lets page handle
            // them like the listed ones.
            if (g.contains("pages") && g["pages"].is_object())
                for (const auto& [p, v] : g["pages"].items()) page(*pages, json(p), where + ": gear", ctl);
        }
    }

    void node(const json& d, const std::string& parentWhere) {
        if (!d.is_object() || !d.contains("kind") || !d["kind"].is_string()) {
            fault(parentWhere, "a child needs a 'kind'");
            return;
        }
        const std::string kind = d["kind"].get<std::string>();
        // The kind in brackets marks the place until the name is known, so a "name" of the wrong
        // type under Main is reported at "Main/(image)".
        const std::string name = text(d, "name", parentWhere + "/(" + kind + ")");
        const std::string where = parentWhere + "/" + (name.empty() ? "(" + kind + ")" : name);
        // Nothing further is checked, since the property and url checks all depend on the kind.
        if (!schema::knownKind(kind)) return fault(where, "unknown kind '" + kind + "'");
        // As deep as the loader builds; deeper trees are refused there too.
        struct Level {
            int& n;
            // Counting in the constructor and destructor restores nesting on each way out from
            // here, early returns and exceptions included.
            explicit Level(int& at) : n(++at) {}
            ~Level() { --n; }
        } level(nesting);
        // nesting already counts this node, so one at exactly kMaxNesting passes and its children
        // are refused. Returning before container is reached also bounds the recursion.
        if (nesting > engine::limits::kMaxNesting)
            return fault(where, "UI nodes nest deeper than " + std::to_string(engine::limits::kMaxNesting) +
                                    " levels");
        for (const auto& [key, v] : d.items())
            if (!schema::knownProperty(kind, key))
                fault(where, "unknown property '" + key + "' for a " + kind);
        gears(d, where);
        if (kind == "image" && d.contains("src")) url(d["src"], where, "src", cat.images, "image");
        if (kind == "button" && d.contains("icon")) url(d["icon"], where, "icon", cat.images, "image");
        if (kind == "button" && d.contains("sound")) url(d["sound"], where, "sound", cat.sounds, "sound");
        // These four kinds may take a component as a template through "src". A group also opens a
        // scope, but its "src" is not looked up here.
        const bool isContainer =
            kind == "component" || kind == "button" || kind == "progress" || kind == "slider";
        if (isContainer && d.contains("src")) url(d["src"], where, "src", cat.components, "component");
        if (isContainer || kind == "group") container(d, where, kind, false);
    }
};

// Checks what can be told from the description, the catalogue and the audio files on disk, without
// building a node. A "sounds" or "components" section that is not an object is passed over here.
void checkStatic(const Catalogue& cat, const std::string& resource, const std::string& pkg, const json& d,
                 const fs::path& assets, std::vector<std::string>& faults) {
    Checker c{cat, pkg, resource, assets, faults, {}};
    for (const auto& [key, v] : d.items())
        if (key != "name" && key != "images" && key != "sounds" && key != "components")
            c.fault("(package)", "unknown property '" + key + "'");
    if (d.contains("sounds") && d["sounds"].is_object())
        for (const auto& [key, s] : d["sounds"].items()) {
            if (!s.is_object() || !s.contains("file") || !s["file"].is_string()) continue;
            // The audio decides the format; some file of that name must be there.
            const fs::path stem = assets / s["file"].get<std::string>();
            bool found = false;
            std::error_code ec;
            // Names are compared without their last extension, so a "file" of "Sound/click" is met
            // by click.ogg or click.wav in that folder. A folder that cannot be opened sets ec and
            // leaves found false, which ends in the same fault line.
            for (auto it = fs::directory_iterator(stem.parent_path(), ec);
                 !ec && it != fs::directory_iterator(); it.increment(ec))
                if (it->path().stem() == stem.filename() && it->is_regular_file()) found = true;
            if (!found)
                c.fault("sound '" + key + "'", "no audio file '" + s["file"].get<std::string>() + ".*'");
        }
    if (!d.contains("components") || !d["components"].is_object()) return;
    for (const auto& [name, comp] : d["components"].items()) {
        if (!comp.is_object()) continue;
        // Without a "type" it counts as a "component"; a type that is not a string is reported and
        // then treated the same way.
        const std::string type = c.text(comp, "type", name, "component");
        if (!schema::knownComponentType(type)) {
            c.fault(name, "unknown type '" + type + "'");
            continue;
        }
        for (const auto& [key, v] : comp.items())
            if (!schema::knownProperty(type, key, true))
                c.fault(name, "unknown property '" + key + "' for a " + type);
        // The component before has popped its own scope, so this one starts with none around it
        // and cannot see another component's controllers.
        c.container(comp, name, type, true);
    }
}

}  // namespace

std::vector<std::string> validatePackages(const fs::path& assets) {
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, json>> packages;  // resource path, description
    std::error_code ec;
    const fs::path dir = assets / "UI";
    // An assets folder without UI has nothing to check, which is not a fault.
    if (!fs::is_directory(dir, ec)) return faults;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Directory iteration has no fixed order; sorting keeps the report in the same order from run
    // to run.
    std::sort(files.begin(), files.end());
    Catalogue cat;
    for (const fs::path& f : files) {
        const std::string rel = fs::relative(f, assets).generic_string();
        // Drops the five characters of ".json": "UI/Main.json" becomes "UI/Main", the prefix of
        // its fault lines.
        const std::string resource = rel.substr(0, rel.size() - 5);
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json d;
        try {
            d = json::parse(text.str());
        } catch (const json::exception& e) {  // torn text and out-of-range numbers alike
            faults.push_back(resource + ": not valid JSON: " + e.what());
            continue;
        }
        try {
            // A file from which no Package can be constructed enters neither the catalogue nor the
            // later passes, so urls that name it may be reported as well.
            Package p(resource, d, assets);
            cat.components[p.name()], cat.images[p.name()], cat.sounds[p.name()];  // known, if empty
            for (const auto& [n, v] : p.components()) cat.components[p.name()].insert(n);
            for (const auto& [n, v] : p.images()) cat.images[p.name()].insert(n);
            for (const auto& [n, v] : p.sounds()) cat.sounds[p.name()].insert(n);
            packages.emplace_back(resource, std::move(d));
        } catch (const std::exception& e) {
            faults.push_back(e.what());
        }
    }
    std::vector<std::string> clean;  // packages with no fault so far: built for real below
    for (const auto& [resource, d] : packages) {
        // Comparing the count before and after shows whether this package added a line, including
        // one from the handler below.
        const size_t before = faults.size();
        try {
            checkStatic(cat, resource, d["name"].get<std::string>(), d, assets, faults);
        } catch (const std::exception& e) {  // a kind of value no check foresaw: still one line
            faults.push_back(resource + ": " + e.what());
        }
        if (faults.size() == before) clean.push_back(resource);
    }
    if (clean.empty()) return faults;
    // Building every component finds what only the loader sees (bad values, a template that
    // contains itself...).
    engine::World world{engine::WorldConfig{assets, {}, 1}};
    Stage& stage = world.service<Stage>();
    // Packages with faults are added too, because a fault-free one may use their items; building
    // all of its components needs those present.
    for (const auto& [resource, d] : packages) {
        try {
            stage.addPackage(resource);
        } catch (const std::exception& e) {
            faults.push_back(e.what());
        }
    }
    // A round of includes is met from each component on it: it is said once, from the first.
    std::set<std::set<std::string>> rounds;
    for (const std::string& resource : clean) {
        // The stage is asked by package name, taken here as the last part of the path: "UI/Main"
        // gives "Main".
        const std::string name = resource.substr(resource.find_last_of('/') + 1);
        const Package* p = stage.package(name);
        // A package the stage does not know is skipped; if addPackage threw for it, that line is
        // already in the list.
        if (!p) continue;
        for (const auto& [comp, v] : p->components()) {
            try {
                // The object serves just to show whether building throws, so it is disposed of at
                // once.
                stage.createObject(name, comp)->dispose();
            } catch (const IncludeCycle& e) {
                // A set forgets order and starting point: a round of A and B gives the same key
                // whether met from A or from B, so the second insert fails and adds no line.
                if (rounds.insert({e.round.begin(), e.round.end()}).second) faults.push_back(e.what());
            } catch (const std::exception& e) {
                faults.push_back(e.what());
            }
        }
    }
    return faults;
}

// Runs the whole check, since urls can be judged only with the other packages catalogued, and then
// keeps the lines of one file.
std::vector<std::string> validatePackageFile(const fs::path& assets, const std::string& resourcePath) {
    std::vector<std::string> out;
    for (std::string& line : validatePackages(assets))
        if (line.rfind(resourcePath + ":", 0) == 0) out.push_back(std::move(line));
    return out;
}

}  // namespace uikit
