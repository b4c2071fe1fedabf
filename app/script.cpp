/*
 * Turns a text script into checked commands and feeds them to the running game between frames.
 * Parsing settles word counts, sub-words and numbers up front, so the running half indexes args
 * and numbers without checking them again. Before each frame the runner first lets go of what the
 * last one pressed, then sees whether a wait is still on, then runs commands until one needs a
 * frame to pass. The pending waits and releases are members, which is how a command carries over
 * from one call to the next. A failure or a quit ends the script for good.
 */
#include "app/script.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "engine/utf8.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "uikit/package.h"
#include "uikit/stage.h"

namespace app {

namespace {

// The numbers of a command are its arguments from firstNumber on, so numbers[0] is
// args[firstNumber]: "touch-world down 3 -4" gives numbers {3, -4}. Where firstNumber equals
// words, as for tap-ui, nothing is read as a number. The words of pointer and finger are 0 here
// because their count depends on the sub-word, and parse works it out.
struct Shape {
    size_t words;        // words after the command (the sub-word included)
    size_t firstNumber;  // index of the first numeric argument
    const char* synopsis;
};

const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"wait", {1, 0, "wait SECONDS"}},
        {"frames", {1, 0, "frames N"}},
        {"key", {1, 1, "key NAME"}},
        {"pointer", {0, 1, "pointer down X Y | pointer move X Y | pointer up"}},
        {"finger", {0, 1, "finger down N X Y | finger move N X Y | finger up N"}},
        {"tap", {2, 0, "tap X Y"}},
        {"touch-world", {3, 1, "touch-world down|move|up X Z"}},
        {"dump", {1, 1, "dump FILE"}},
        {"screenshot", {1, 1, "screenshot FILE"}},
        {"ad", {1, 1, "ad close | ad finish"}},
        {"quit", {0, 0, "quit"}},
        {"tap-ui", {1, 1, "tap-ui PATH"}},
        {"show-ui", {2, 2, "show-ui PACKAGE COMPONENT"}},
    };
    return s;
}

// The largest value each command takes: past these a script asks for days of frames or points
// no screen has, and the conversions to frame counts and pixel floats must stay in range.
double largest(const std::string& command) {
    return command == "frames" ? 1e7 : 1e6;  // frames; seconds, screen pixels and ground coordinates
}

}  // namespace

// Stops at the first bad line. Commands are appended to out, so it should come in empty, and after
// a failure it still holds the commands before the bad line.
bool ScriptRunner::parse(const std::filesystem::path& file, const std::string& text, Script& out,
                         std::string& error) {
    out.file = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNo;
        // A '#' cuts the line wherever it stands, even inside a word: "dump a#b" writes to "a".
        // Words are split at whitespace, so no argument can hold a space either.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand c;
        c.line = lineNo;
        if (!(words >> c.name)) continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        // What the script holds is quoted escaped: a NUL or a terminal's control bytes never reach it.
        auto where = engine::escapedText(file.string()) + ":" + std::to_string(lineNo) + ": ";
        auto it = shapes().find(c.name);
        if (it == shapes().end()) {
            error = where + "unknown command '" + engine::escapedText(c.name) + "'";
            return false;
        }
        // A file name cut at a NUL byte would be another file.
        for (const std::string& a : c.args)
            if (a.find('\0') != std::string::npos) {
                error = where + "'" + engine::escapedText(a) + "' holds a NUL byte";
                return false;
            }
        const Shape& shape = it->second;
        size_t want = shape.words;
        // Counts the sub-word too: "pointer down X Y" wants 3 and "finger down N X Y" wants 4,
        // while "pointer up" wants 1 and "finger up N" wants 2.
        if (c.name == "pointer" || c.name == "finger") {
            // A finger names itself by a number first.
            const size_t finger = c.name == "finger" ? 1 : 0;
            std::string sub = c.args.empty() ? "" : c.args[0];
            if (sub == "down" || sub == "move")
                want = 3 + finger;
            else if (sub == "up")
                want = 1 + finger;
            else {
                error = where + "expected " + shape.synopsis;
                return false;
            }
        }
        // A missing sub-word passes this test and the one for "ad", and is caught by the word
        // count below. The run half relies on these tests: it treats whatever is not "down" or
        // "move" as "up", and not "finish" as "close".
        if (c.name == "touch-world" && !c.args.empty() && c.args[0] != "down" && c.args[0] != "move" &&
            c.args[0] != "up") {
            error = where + "expected " + shape.synopsis;
            return false;
        }
        if (c.name == "ad" && !c.args.empty() && c.args[0] != "close" && c.args[0] != "finish") {
            error = where + "expected " + shape.synopsis;
            return false;
        }
        if (c.args.size() != want) {
            error = where + "expected " + shape.synopsis;
            return false;
        }
        if (c.name != "key" && c.name != "dump" && c.name != "screenshot" && c.name != "ad") {
            for (size_t i = shape.firstNumber; i < c.args.size(); ++i) {
                double v = 0;
                if (!engine::parseDecimal(c.args[i], v)) {
                    error = where + "'" + engine::escapedText(c.args[i]) + "' is not a number (expected " +
                            shape.synopsis + ")";
                    return false;
                }
                if (std::fabs(v) > largest(c.name)) {
                    error = where + "'" + engine::escapedText(c.args[i]) + "' is out of range (at most " +
                            std::to_string(long(largest(c.name))) + ")";
                    return false;
                }
                c.numbers.push_back(v);
            }
        }
        // The package is looked up in UI/ by its name: a path would read files anywhere.
        if (c.name == "show-ui" && !uikit::isPackageName(c.args[0])) {
            error = where + "show-ui: '" + engine::escapedText(c.args[0]) +
                    "' is not a package name (the name of a file of UI/, not a path)";
            return false;
        }
        // touch-world is left out of this rule, as ground coordinates may lie on either side of
        // zero.
        bool negative = false;
        for (double v : c.numbers) negative |= v < 0;
        if ((c.name == "wait" || c.name == "frames" || c.name == "tap" || c.name == "pointer" ||
             c.name == "finger") &&
            negative) {
            error = where + "negative value (expected " + shape.synopsis + ")";
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

// The order matters: releases come before the waits, so a press ends after one frame whatever
// follows. For "tap 10 20" and then "quit", the first call presses and returns true; the second
// releases, runs quit and returns false.
bool ScriptRunner::beforeFrame(engine::World& world) {
    if (done_) return false;
    engine::Input& input = world.input();
    // A key or a tap lasts one frame: released on the frame after it was pressed.
    for (const auto& k : releaseKeys_) input.releaseKey(k);
    releaseKeys_.clear();
    if (releasePointer_) {
        input.pointerRelease();
        releasePointer_ = false;
    }
    // With "frames 3" the call that reads it returns true, as do the next two, which count down to
    // 2 and 1; the fourth reaches 0 and goes on, so three frames have passed. "frames 0" does not
    // pause at all.
    if (framesLeft_ > 0 && --framesLeft_ > 0) return true;
    // A negative waitUntil_ means no wait is on. The 1e-9 keeps rounding in the clock from costing
    // an extra frame. "wait 0" still lets one frame pass, since the deadline is looked at only on
    // the next call.
    if (waitUntil_ >= 0) {
        if (world.time().unscaledTime + 1e-9 < waitUntil_) return true;
        waitUntil_ = -1;
    }
    while (next_ < script_.commands.size()) {
        // next_ moves on before the command runs, so one that starts a wait is not run again when
        // the wait is over.
        const ScriptCommand& c = script_.commands[next_++];
        if (!run(c, world)) {
            done_ = true;
            return false;
        }
        // Commands that leave nothing pending, such as pointer or dump, run on together before the
        // same frame. A script that wants a frame between "pointer down" and "pointer move" has to
        // put "frames 1" there.
        if (waitUntil_ >= 0 || framesLeft_ > 0 || !releaseKeys_.empty() || releasePointer_) return true;
    }
    done_ = true;
    return false;
}

// Returns false for a failure and for quit alike; only a failure sets failed_ and error_, which is
// how the caller tells them apart.
bool ScriptRunner::run(const ScriptCommand& c, engine::World& world) {
    engine::Input& input = world.input();
    auto where = script_.file.string() + ":" + std::to_string(c.line) + ": ";
    auto fail = [&](const std::string& why) {
        failed_ = true;
        error_ = engine::escapedText(where + why);  // the script's own words are quoted in it
        return false;
    };
    if (c.name == "wait") {
        waitUntil_ = world.time().unscaledTime + c.numbers[0];
    } else if (c.name == "frames") {
        framesLeft_ = long(c.numbers[0]);
    } else if (c.name == "key") {
        input.pressKey(c.args[0]);
        releaseKeys_.push_back(c.args[0]);
    } else if (c.name == "pointer") {
        if (c.args[0] == "down")
            input.pointerPress({float(c.numbers[0]), float(c.numbers[1])});
        else if (c.args[0] == "move")
            input.pointerMove({float(c.numbers[0]), float(c.numbers[1])});
        else
            input.pointerRelease();
    } else if (c.name == "finger") {
        // The id takes numbers[0], so the coordinates start at numbers[1]. A fraction is cut off:
        // 2.7 names finger 2.
        const auto id = int64_t(c.numbers[0]);
        if (c.args[0] == "down")
            input.touchDown(id, {float(c.numbers[1]), float(c.numbers[2])});
        else if (c.args[0] == "move")
            input.touchMove(id, {float(c.numbers[1]), float(c.numbers[2])});
        else
            input.touchUp(id);
    } else if (c.name == "tap") {
        input.pointerPress({float(c.numbers[0]), float(c.numbers[1])});
        releasePointer_ = true;
    } else if (c.name == "touch-world") {
        engine::Camera* cam = world.mainCamera();
        if (!cam) return fail("touch-world needs a main camera, and the scene has none");
        // The ground point, at height 0, is projected through the camera as it stands now, so the
        // same X Z lands on another pixel once the camera has moved. "up" goes through the same
        // checks though it uses no position.
        engine::Vec3 p =
            cam->worldToScreenPoint({float(c.numbers[0]), 0, float(c.numbers[1])}, world.screen());
        if (p.z <= 0) return fail("touch-world: the point is behind the camera");
        if (c.args[0] == "down")
            input.pointerPress({p.x, p.y});
        else if (c.args[0] == "move")
            input.pointerMove({p.x, p.y});
        else
            input.pointerRelease();
    } else if (c.name == "dump") {
        std::ofstream out(c.args[0], std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write the dump to '" + c.args[0] + "'");
        // Any text the state holds is written as valid UTF-8; the error shows only after the flush.
        out << world.dumpState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        out.close();
        if (out.fail()) return fail("cannot write the dump to '" + c.args[0] + "'");
    } else if (c.name == "screenshot") {
        // The host may leave this function unset, and calling an empty std::function throws, so it
        // is tested first.
        if (!host_.screenshot || !host_.screenshot(c.args[0]))
            return fail("cannot take a screenshot to '" + c.args[0] +
                        "' (headless draws nothing: use --offscreen)");
    } else if (c.name == "tap-ui") {
        // A finger on the node's centre, through the same input path, if that node would take it.
        const std::string& path = c.args[0];
        game::AdBridge* ads = world.findService<game::AdBridge>();
        // Set only while an advert is showing, so a null here means that no advert is in the way.
        game::AdvertOverlay* advert = ads && ads->overlay().showing() ? &ads->overlay() : nullptr;
        if (path == "advert/close" || path == "advert/action") {
            // The advert's own buttons: it is drawn above every UI and takes every touch.
            if (!advert) return fail("tap-ui: '" + path + "' is not shown (no advert is showing)");
            std::optional<game::AdvertOverlay::Rect> b =
                path == "advert/close" ? advert->closeButton() : advert->actionButton();
            if (!b) return fail("tap-ui: '" + path + "' is not shown yet (the countdown runs)");
            input.pointerPress({b->x + b->width / 2, b->y + b->height / 2});
            releasePointer_ = true;
            return true;
        }
        if (advert) return fail("tap-ui: '" + path + "' would not take the touch: an advert lies above it");
        uikit::Stage* stage = world.findService<uikit::Stage>();
        // A world without a stage ends in the same "not shown" failure as an unknown path.
        auto node = stage ? stage->findShown(path) : nullptr;
        if (!node) return fail("tap-ui: '" + path + "' is not shown");
        const engine::Vec2 at = stage->screenCentre(*node);
        // The far edges are exclusive: on a screen 540 wide, 539.5 is accepted and 540 is refused.
        if (at.x < 0 || at.y < 0 || at.x >= float(world.screen().width) ||
            at.y >= float(world.screen().height))
            return fail("tap-ui: the centre of '" + path + "' lies off the screen");
        const uikit::Object* hit = stage->hitTest(at);
        bool takes = false;
        // The hit is often something inside the node, such as a label on a button, so the node
        // counts as touched if it is the hit object or one of its ancestors. With no hit the loop
        // does not run and the tap is refused.
        for (const uikit::Object* o = hit; o; o = o->parent()) takes |= o == node.get();
        if (!takes)
            return fail("tap-ui: '" + path + "' would not take the touch: " +
                        (hit ? "'" + hit->path() + "' lies above it" : "nothing there takes touches"));
        input.pointerPress(at);
        releasePointer_ = true;
    } else if (c.name == "show-ui") {
        // A designer's preview: a package's component full screen over everything.
        try {
            uikit::Stage& stage = world.service<uikit::Stage>();
            stage.addPackage("UI/" + c.args[0]);
            auto shown = stage.createObject(c.args[0], c.args[1]);
            // Without the game's design resolution the component's own size stands in for it.
            if (!stage.hasDesignResolution()) stage.setContentScale(shown->width(), shown->height());
            shown->makeFullScreen();
            stage.root().addChild(shown);
        } catch (const std::exception& e) {
            return fail(std::string("show-ui: ") + e.what());
        }
    } else if (c.name == "ad") {
        game::AdBridge* ads = world.findService<game::AdBridge>();
        game::AdvertOverlay* overlay = ads ? &ads->overlay() : nullptr;
        if (!overlay || !overlay->showing()) return fail("ad " + c.args[0] + ": no advert is showing");
        // "finish" asks for no button, while "close" fails as long as tapClose refuses, and the
        // message then gives the seconds remaining.
        if (c.args[0] == "finish") {
            overlay->finish();
        } else if (!overlay->tapClose()) {
            char left[32];
            std::snprintf(left, sizeof left, "%.1f", overlay->remaining());
            return fail(std::string("ad close: the advert shows no close or skip button yet (") + left +
                        " s of it left)");
        }
    } else if (c.name == "quit") {
        done_ = true;
        return false;
    }
    return true;
}

}  // namespace app
