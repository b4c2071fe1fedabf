#pragma once
// Automation scripts drive the real game as a player would: one command a line, '#' comments.
//   wait SECONDS | frames N | key NAME | pointer down X Y | pointer move X Y | pointer up
//   tap X Y | touch-world down|move|up X Z | dump FILE | screenshot FILE | ad close|finish | quit
//   tap-ui PATH | show-ui PACKAGE COMPONENT

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::vector<double> numbers;  // the numeric arguments, checked when parsed
};

struct Script {
    std::filesystem::path file;
    std::vector<ScriptCommand> commands;
};

// What a script command needs from the program around it.
struct ScriptHost {
    std::function<bool(const std::string& path)> screenshot;  // false when it could not be taken
};

class ScriptRunner {
public:
    // Parses the whole script first; an unknown command or a bad argument is an error naming the line.
    static bool parse(const std::filesystem::path& file, const std::string& text, Script& out,
                      std::string& error);

    ScriptRunner(Script script, ScriptHost host) : script_(std::move(script)), host_(std::move(host)) {}

    // Runs the commands due before the next frame. Returns false once the script has ended
    // (by `quit` or its last line) or failed.
    bool beforeFrame(engine::World& world);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    bool run(const ScriptCommand& c, engine::World& world);

    Script script_;
    ScriptHost host_;
    size_t next_ = 0;
    double waitUntil_ = -1;
    long framesLeft_ = 0;
    std::vector<std::string> releaseKeys_;
    bool releasePointer_ = false;
    bool done_ = false, failed_ = false;
    std::string error_;
};

}  // namespace app
