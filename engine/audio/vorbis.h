#pragma once
// Ogg Vorbis files, read with stb_vorbis: the length without decoding, the whole clip as 16-bit
// samples, or a stream read piece by piece (music), which wraps to its start for loops.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

struct ClipInfo {
    int channels = 0;
    int rate = 0;
    int64_t frames = 0;  // samples per channel
    double seconds() const { return rate > 0 ? double(frames) / double(rate) : 0.0; }
};

class VorbisStream {
public:
    // Null, with the reason in `error`, when the file is missing or not Ogg Vorbis.
    static std::unique_ptr<VorbisStream> open(const std::filesystem::path& file, std::string& error);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    const ClipInfo& info() const { return info_; }
    // Interleaved samples into `out` (room for `frames` frames); the frames read, 0 at the end.
    int read(int16_t* out, int frames);
    bool seek(int64_t frame);

private:
    struct Handle;
    explicit VorbisStream(std::unique_ptr<Handle> h);
    std::unique_ptr<Handle> h_;
    ClipInfo info_;
};

// The format and length of a plain Ogg Vorbis file from its pages alone, as VorbisStream::open
// reports them, without setting up a decoder (its codebooks cost a clip more than the rest of its
// use where nothing is heard): the first page's identification header and the granule position of
// the page that ends the stream. False for anything less plain (another stream interleaved, a torn
// or trailing page, no end mark, more than two channels): open() it then, which says what is wrong.
bool probeVorbis(const std::filesystem::path& file, ClipInfo& info);

// The whole file decoded; false with the reason in `error`.
bool decodeVorbis(const std::filesystem::path& file, ClipInfo& info, std::vector<int16_t>& samples,
                  std::string& error);

}  // namespace engine::audio
