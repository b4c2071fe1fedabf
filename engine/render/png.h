#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/renderer.h"

namespace engine::render {

// Decodes a PNG (from a file, or from its bytes) into RGBA pixels. False with `error` set when it
// cannot be read or decoded.
bool readPng(const std::filesystem::path& path, Image& out, std::string& error);
bool decodePng(std::string_view bytes, Image& out, std::string& error);

// Writes the image as a PNG, creating the folder if needed. False with `error` set on failure.
bool writePng(const Image& image, const std::filesystem::path& path, std::string& error);

}  // namespace engine::render
