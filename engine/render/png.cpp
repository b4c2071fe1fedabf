/*
 * Reads PNG images from a file or from memory and writes them to disk, with stb doing the coding.
 * Both readers ask for four channels and hand the result to keep, so an Image holds width * height
 * * 4 bytes, rows packed without padding. Failures are reported by a false return and a message in
 * error.
 */
#include "engine/render/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

// Static, so no other library's copy of the reader or writer can clash with ours.
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::render {
namespace {

// Takes over the decoder's buffer: copies it into the image and frees it. On failure the image is
// left as it was.
bool keep(stbi_uc* pixels, int w, int h, Image& out, std::string& error) {
    if (!pixels) {
        error = stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

bool readPng(const std::filesystem::path& path, Image& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes the decoder convert to RGBA whatever the file holds; n receives the file's
    // own channel count and is not used.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    return keep(pixels, w, h, out, error);
}

bool decodePng(std::string_view bytes, Image& out, std::string& error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                            &w, &h, &n, 4);
    return keep(pixels, w, h, out, error);
}

bool writePng(const Image& image, const std::filesystem::path& path, std::string& error) {
    // The encoder trusts the dimensions, so a buffer of another size would be read out of bounds.
    // A 2 x 2 image must have 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        error = "no frame to write";
        return false;
    }
    // A bare file name has no parent folder to create.
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // Encoded in memory and written here: the library's own file writer ignores write errors.
    std::vector<unsigned char> bytes;
    // Captures nothing, so it converts to the plain function pointer stb expects; the target
    // vector arrives through context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4)) {
        error = "cannot encode " + path.string();
        return false;
    }
    // Opening truncates an existing file, so this waits until encoding has succeeded.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The flush forces out buffered bytes, so a full disk shows up here. It stands before ok so
    // that it runs even after a short write.
    ok = std::fflush(f) == 0 && ok;
    // Saved now because fclose may change errno.
    int why = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path.string() + ": " + std::strerror(why ? why : errno);
        return false;
    }
    return true;
}

}  // namespace engine::render
