#pragma once

#include <filesystem>
#include <string>

#include "engine/render/renderer.h"

namespace engine::render {

// Writes the image as a PNG, creating the folder if needed. False with `error` set on failure.
bool writePng(const Image& image, const std::filesystem::path& path, std::string& error);

}  // namespace engine::render
