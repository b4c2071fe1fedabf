/*
 * Parses the words after the program name and runs what they ask for; a bad command line ends with
 * code 2 before any game code runs.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.failedCommand.empty()) {
        std::cerr << "tinyfront " << parsed.failedCommand << ": " << parsed.error << "\n";
        return 2;
    }
    if (!parsed.error.empty()) {
        std::cerr << "tinyfront: " << parsed.error << "\n" << app::usage();
        return 2;
    }
    return app::run(parsed.options);
}
