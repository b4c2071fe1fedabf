/*
 * Turns the words of the command line into one options value, or into the message that says why
 * they are refused. parseOptions walks the words once: the program's own options are stored as
 * they come, and from the first command word on the rest is set aside for that command. Only after
 * the walk does it hand the set-aside words to the battle or replay parser, which tests single
 * values as it reads them and combinations at its end. Nothing is printed or opened here; the
 * callers do that.
 */
#include "app/options.h"

#include <cmath>
#include <string_view>

#include "engine/parse_number.h"
#include "game/battle/sandbox.h"
#include "game/data/level_range.h"

namespace app {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    return engine::parseWhole(text, out);
}

// Seconds are read as doubles and range-checked before any narrowing.
bool parseSeconds(const std::string& text, double& out) {
    return engine::parseDecimal(text, out);
}

// Both ends are accepted. The refusal text of --step has the two numbers typed into it, so a
// change here needs one there.
constexpr double kMinStep = 0.001, kMaxStep = 1.0;

// Each word here needs its own branch in app::run: a command that run does not know falls through
// to runGame and starts the ordinary game.
bool isCommand(const std::string& word) {
    return word == "validate" || word == "battle" || word == "replay";
}

// Strips blanks and tabs only; text made of nothing else comes back empty, which parseBlue takes
// as an empty piece.
std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Far beyond any battlefield; keeps the narrowing to float in range.
constexpr double kFarthest = 1e6;

// "T@X,Z;T@X,Z": empty pieces are allowed (an empty army, a trailing ";").
bool parseBlue(const std::string& text, std::vector<BattleOptions::Soldier>& out, std::string& error) {
    // With "1@0,-2;" (7 characters) the first piece ends at 6 and begin becomes 7, which still
    // passes the loop test; the second piece is empty and ends at the text's size, so the loop
    // breaks. An empty text goes the same way in its first round and adds no soldier.
    size_t begin = 0;
    int index = 0;
    while (begin <= text.size()) {
        size_t end = text.find(';', begin);
        if (end == std::string::npos) end = text.size();
        std::string piece = trim(std::string_view(text).substr(begin, end - begin));
        begin = end + 1;
        if (piece.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Only pieces with text are counted, so in ";;9@0,0" the message speaks of soldier 1.
        ++index;
        std::string where = "--blue soldier " + std::to_string(index) + " '" + piece + "'";
        size_t at = piece.find('@');
        // The comma is looked for from the '@' on. In "1@-2.5,0.5" the '@' is at 1 and the comma
        // at 6, so X is the 4 characters from 2, "-2.5", and Z is the rest after the comma, "0.5".
        size_t comma = piece.find(',', at == std::string::npos ? 0 : at);
        if (at == std::string::npos || comma == std::string::npos) {
            error = where + ": expected TYPE@X,Z";
            return false;
        }
        BattleOptions::Soldier s;
        double x = 0, z = 0;
        if (!engine::parseWhole(trim(piece.substr(0, at)), s.type) || s.type < 1 || s.type > 4) {
            error = where + ": the unit type must be 1 to 4";
            return false;
        }
        if (!engine::parseDecimal(trim(piece.substr(at + 1, comma - at - 1)), x) ||
            !engine::parseDecimal(trim(piece.substr(comma + 1)), z)) {
            error = where + ": X and Z must be decimal numbers";
            return false;
        }
        if (std::fabs(x) > kFarthest || std::fabs(z) > kFarthest) {
            error = where + ": X and Z must be within the battlefield";
            return false;
        }
        // Negated rather than written as z >= 1.2, so that a value that is not a number is refused
        // too. 1.2 itself is already too far.
        if (!(z < 1.2)) {
            error = where + ": Z must be below 1.2, on the player's half";
            return false;
        }
        s.x = float(x);
        s.z = float(z);
        out.push_back(s);
        if (end == text.size()) break;
    }
    return true;
}

// How a battle or a replay is shown: --window and --offscreen exclude each other, and pictures
// need something drawn.
bool viewOptionsAgree(bool window, bool offscreen, const std::filesystem::path& shots, std::string& error) {
    if (window && offscreen) {
        error = "--window and --offscreen exclude each other";
        return false;
    }
    if (!shots.empty() && !offscreen && !window) {
        error = "--shots needs --offscreen or --window";
        return false;
    }
    return true;
}

}  // namespace

// Fills `a` as it reads, so after a false return it may hold some of the options and must not be
// used; `error` is then set. A repeated option replaces its earlier value, except --blue, whose
// soldiers are added to those already read. Rules that join several options wait until the loop is
// over, which lets the options come in any order.
bool parseBattleOptions(const std::vector<std::string>& args, BattleOptions& a, std::string& error) {
    bool haveLevel = false, haveBlue = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next word whatever it looks like, so "--blue --window" reads "--window" as the
        // army. Moving `i` on keeps the loop from reading the value as an option. An empty word
        // counts as a value; options that cannot use one test for it themselves.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--level") {
            if (!value(v)) return false;
            if (!engine::parseWhole(v, a.level) || a.level < game::data::kFirstLevel ||
                a.level > game::data::kLastLevel) {
                error = "--level '" + v + "': a level is a whole number from 1 to " +
                        std::to_string(game::data::kLastLevel);
                return false;
            }
            haveLevel = true;
        } else if (flag == "--blue") {
            if (!value(v)) return false;
            if (!parseBlue(v, a.blue, error)) return false;
            haveBlue = true;
        } else if (flag == "--upgrade") {
            if (!value(v)) return false;
            int t = 0;
            if (!engine::parseWhole(v, t) || t < 1) {
                error = "--upgrade '" + v + "': an upgrade step is a whole number from 1";
                return false;
            }
            // Stays unset without the option, and runBattle tells the two apart: a sandbox then
            // fights at the level's number, and any other battle sets no upgrade step.
            a.upgrade = t;
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            if (!engine::parseWhole(v, a.seed)) {
                error = "--seed '" + v + "': a seed is a whole number from 0";
                return false;
            }
        } else if (flag == "--max-seconds") {
            if (!value(v)) return false;
            if (!engine::parseDecimal(v, a.maxSeconds) || !(a.maxSeconds > 0)) {
                error = "--max-seconds '" + v + "': a positive number of seconds";
                return false;
            }
        } else if (flag == "--sandbox") {
            if (!value(v)) return false;
            // Zero is refused because it means "no sandbox" to the checks below and to runBattle.
            if (!engine::parseWhole(v, a.sandbox) || a.sandbox < 1 || a.sandbox > game::kSandboxMaxPerSide) {
                error = "--sandbox '" + v + "': soldiers a side, a whole number from 1 to " +
                        std::to_string(game::kSandboxMaxPerSide);
                return false;
            }
        } else if (flag == "--targeting") {
            if (!value(v)) return false;
            if (v == "literal" || v == "indexed")
                a.literalTargeting = v == "literal";
            else {
                error = "--targeting '" + v + "': literal or indexed";
                return false;
            }
        } else if (flag == "--window") {
            a.window = true;
        } else if (flag == "--offscreen") {
            a.offscreen = true;
        } else if (flag == "--shots") {
            if (!value(v)) return false;
            // runBattle reads an empty path as "no pictures wanted", so an empty name would be
            // dropped without a word. --record has the same test for the same reason.
            if (v.empty()) {
                error = "--shots needs a folder";
                return false;
            }
            a.shots = v;
        } else if (flag == "--record") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--record needs a file";
                return false;
            }
            a.record = v;
        } else {
            error = "unknown argument '" + flag + "'";
            return false;
        }
    }
    if (!haveLevel) {
        error = "--level is required";
        return false;
    }
    // Asks whether --blue was given, not whether it held soldiers: an army left empty on purpose
    // is allowed, a forgotten one is not.
    if (!haveBlue && !a.sandbox) {
        error = "--blue is required (\"\" for an empty army)";
        return false;
    }
    if (haveBlue && a.sandbox) {
        error = "--blue and --sandbox exclude each other";
        return false;
    }
    return viewOptionsAgree(a.window, a.offscreen, a.shots, error);
}

// The one word that does not start with '-' is the file, and it may stand before or after the
// options. A file whose name starts with '-' has to be given with a path, such as "./-name". An
// empty word leaves a.file empty, so it ends in the "which replay?" message.
bool parseReplayOptions(const std::vector<std::string>& args, ReplayOptions& a, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--headless") {
            // the default: nothing drawn
        } else if (flag == "--window") {
            a.window = true;
        } else if (flag == "--offscreen") {
            a.offscreen = true;
        } else if (flag == "--shots") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--shots needs a folder";
                return false;
            }
            a.shots = args[++i];
        } else if (!flag.empty() && flag[0] == '-') {
            error = "unknown argument '" + flag + "'";
            return false;
        } else if (a.file.empty()) {
            a.file = flag;
        } else {
            error = "one replay file at a time, not also '" + flag + "'";
            return false;
        }
    }
    if (a.file.empty()) {
        error = "which replay? tinyfront replay FILE";
        return false;
    }
    return viewOptionsAgree(a.window, a.offscreen, a.shots, error);
}

// Printed by run for --help, and by main after an error in the program's own options. The limits
// and defaults in it are typed by hand, while the parsers take some of theirs from constants such
// as game::kSandboxMaxPerSide, so both places have to change together.
std::string usage() {
    return "usage: tinyfront [options]\n"
           "       tinyfront validate [--assets DIR]\n"
           "       tinyfront battle --level N (--blue \"T@X,Z;...\" | --sandbox N) [--upgrade T] [--seed S]\n"
           "                        [--max-seconds M] [--targeting literal|indexed]\n"
           "                        [--record FILE] [--offscreen --shots DIR | --window]\n"
           "       tinyfront replay FILE [--headless | --window | --offscreen --shots DIR]\n"
           "battle:\n"
           "  --sandbox N        N soldiers a side (1 to 100000) in a fixed mix of the four types, drawn\n"
           "                     up in rows on ground stretched to hold them; red with the level's\n"
           "                     stats, blue at upgrade step --upgrade (default: the level)\n"
           "  --targeting MODE   indexed (default), or literal: the reference scan over every enemy\n"
           "  --record FILE      write the battle's replay there\n"
           "replay: fights a recorded battle again and prints its line with the end state hash; a\n"
           "        replay of other content, another format version or a damaged file is refused\n"
           "options:\n"
           "  --headless         no window, no audio device, fixed time steps\n"
           "  --offscreen        render without a display (screenshots in CI)\n"
           "  --window WxH       window size in pixels (default 540x1080)\n"
           "  --stats            frame-time overlay (F3 toggles it)\n"
           "  --verbose          every log line on the terminal (default: warnings and errors)\n"
           "  --prefs FILE       the preference file (default: the user's data directory)\n"
           "  --assets DIR       the game's assets\n"
           "  --seed N           seed of the game's random numbers\n"
           "  --step S           seconds per frame when headless (default 1/60)\n"
           "  --script FILE      run an automation script\n"
           "  --seconds S        stop after S seconds of game time\n"
           "  --ads SETTINGS     the simulated ad network, e.g. \"fill=0.5,load=2,init=fail,length=3\":\n"
           "                     fill=0..1 (default 1), load=SECONDS|MIN-MAX|fail (default 1-3),\n"
           "                     init=ok|fail, length=SECONDS of an advert (default 15),\n"
           "                     cap=SECONDS between full-screen adverts (default 60), seed=N\n"
           "  --help, --version\n";
}

// An empty `error` means success. `failedCommand` is set only when a battle's or replay's own
// words are bad, and main then leaves out the usage text. An option belongs to the side of the
// command word it stands on: "--seed 5 battle" sets the game's seed, not the battle's.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // `r` is captured by reference but returned as a copy, so a failed result still carries the
    // options read before the bad word.
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    bool headless = false, offscreen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Sets no message, unlike its namesake in parseBattleOptions: each caller adds its own.
        // When no word is left, `v` stays empty and the message shows ''.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // From here on even --help or a second command word is just an argument: "replay battle"
        // asks for a file named battle. --assets and its folder are taken out wherever they stand,
        // so the sub-command parsers need not know them.
        if (!o.command.empty()) {
            // The sub-command takes the rest, but the assets folder stays ours.
            if (a == "--assets") {
                if (!value(v)) return fail("--assets needs a folder");
                o.assets = v;
            } else {
                o.commandArgs.push_back(a);
            }
            continue;
        }
        if (a == "--headless") {
            headless = true;
        } else if (a == "--offscreen") {
            offscreen = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Does not end the parsing, so a bad word later on still wins over the help text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--prefs") {
            if (!value(v) || v.empty()) return fail("--prefs needs a file");
            o.prefs = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return fail("--assets needs a folder");
            o.assets = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file");
            o.script = v;
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !parseNumber(v, s)) return fail("--seed needs a whole number, got '" + v + "'");
            o.seed = s;
        } else if (a == "--step") {
            // Below a millisecond a few seconds of game time would take millions of frames.
            double s = 0;
            if (!value(v) || !parseSeconds(v, s) || s < kMinStep || s > kMaxStep)
                return fail("--step needs seconds from 0.001 to 1, got '" + v + "'");
            o.step = float(s);
        } else if (a == "--seconds") {
            double s = 0;
            // Zero is allowed here, where a battle's --max-seconds must be above it.
            if (!value(v) || !parseSeconds(v, s) || s < 0)
                return fail("--seconds needs a number of seconds, got '" + v + "'");
            o.seconds = s;
        } else if (a == "--ads") {
            std::string why;
            if (!value(v)) return fail("--ads needs network settings, e.g. \"fill=0.5,load=2\"");
            if (!adnet::parseNetworkSettings(v, o.ads, why)) return fail("--ads: " + why);
        } else if (a == "--window") {
            int w = 0, h = 0;
            size_t x = std::string::npos;
            if (value(v)) x = v.find('x');
            // For "540x1080" the 'x' is at 3, giving "540" and "1080". The test for a missing 'x'
            // must come first: npos + 1 wraps to 0, and the whole text would be read as the
            // height. Sizes from 64 to 8192 pass, both ends included. This --window only sets the
            // size; in a battle or replay the same word takes no value and asks for a window.
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) ||
                !parseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("--window needs WIDTHxHEIGHT in pixels, got '" + v + "'");
            o.width = w;
            o.height = h;
        } else if (isCommand(a)) {
            o.command = a;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (headless && offscreen) return fail("--headless and --offscreen exclude each other");
    // Waits for the end of the loop, when commandArgs is complete. The words after validate are
    // not looked at here; run refuses them.
    if (o.command == "battle" && !parseBattleOptions(o.commandArgs, o.battle, r.error)) {
        r.failedCommand = o.command;
        return r;
    }
    if (o.command == "replay" && !parseReplayOptions(o.commandArgs, o.replay, r.error)) {
        r.failedCommand = o.command;
        return r;
    }
    // The check above has ruled out both flags at once, so the order of the two tests does not
    // matter. Battle and replay do not use this mode: they go by their own window and offscreen
    // flags.
    o.mode = headless    ? Options::Mode::Headless
             : offscreen ? Options::Mode::Offscreen
                         : Options::Mode::Window;
    return r;
}

}  // namespace app
