// The browser build's game code run by node, headless: plays replay files and prints each one's
// line (the file, its outcome, its end hash, whether that is the recording's), so the battles a
// desktop build recorded can be checked to end the same in the browser build.
//
//     node build/web/tinyfront_replay.js --assets DIR FILE...

#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string assets;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size())
            assets = args[++i];
        else
            files.push_back(args[i]);
    }
    if (assets.empty() || files.empty()) {
        std::cerr << "usage: node tinyfront_replay.js --assets DIR FILE...\n";
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files) {
        std::ostringstream out, err;
        const int code = app::runReplayCommand({file}, assets, out, err);
        nlohmann::ordered_json line;
        line["file"] = file;
        nlohmann::json result = nlohmann::json::parse(out.str(), nullptr, false);
        line["hash"] = result.is_object() && result.contains("hash") ? result["hash"] : nlohmann::json();
        line["outcome"] =
            result.is_object() && result.contains("outcome") ? result["outcome"] : nlohmann::json();
        line["matches"] = code == 0;
        if (code != 0) {
            line["error"] = err.str().substr(0, err.str().find('\n'));
            ++failed;
        }
        std::cout << line.dump() << std::endl;
    }
    return failed ? 1 : 0;
}
