#include "engine/audio/vorbis.h"

#include <algorithm>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::audio {

struct VorbisStream::Handle {
    stb_vorbis* v = nullptr;
    ~Handle() {
        if (v) stb_vorbis_close(v);
    }
};

VorbisStream::VorbisStream(std::unique_ptr<Handle> h) : h_(std::move(h)) {
    stb_vorbis_info vi = stb_vorbis_get_info(h_->v);
    info_.channels = vi.channels;
    info_.rate = int(vi.sample_rate);
    info_.frames = int64_t(stb_vorbis_stream_length_in_samples(h_->v));
}

VorbisStream::~VorbisStream() = default;

std::unique_ptr<VorbisStream> VorbisStream::open(const std::filesystem::path& file, std::string& error) {
    int code = 0;
    auto h = std::make_unique<Handle>();
    h->v = stb_vorbis_open_filename(file.string().c_str(), &code, nullptr);
    if (!h->v) {
        std::error_code ec;
        error =
            std::filesystem::is_regular_file(file, ec)
                ? file.string() + ": not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")"
                : file.string() + ": no such file";
        return nullptr;
    }
    std::unique_ptr<VorbisStream> s(new VorbisStream(std::move(h)));
    if (s->info_.channels < 1 || s->info_.channels > 2 || s->info_.rate <= 0) {
        error = file.string() + ": " + std::to_string(s->info_.channels) +
                " channels; only mono and stereo clips are played";
        return nullptr;
    }
    return s;
}

int VorbisStream::read(int16_t* out, int frames) {
    return stb_vorbis_get_samples_short_interleaved(h_->v, info_.channels, out, frames * info_.channels);
}

bool VorbisStream::seek(int64_t frame) {
    if (frame <= 0) return stb_vorbis_seek_start(h_->v) != 0;
    return stb_vorbis_seek(h_->v, static_cast<unsigned>(frame)) != 0;
}

bool decodeVorbis(const std::filesystem::path& file, ClipInfo& info, std::vector<int16_t>& samples,
                  std::string& error) {
    auto s = VorbisStream::open(file, error);
    if (!s) return false;
    info = s->info();
    samples.assign(size_t(info.frames) * size_t(info.channels), 0);
    int64_t done = 0;
    while (done < info.frames) {
        int n =
            s->read(samples.data() + done * info.channels, int(std::min<int64_t>(info.frames - done, 4096)));
        if (n <= 0) break;
        done += n;
    }
    // A file cut short keeps what could be read: its length is what plays.
    info.frames = done;
    samples.resize(size_t(done) * size_t(info.channels));
    return true;
}

}  // namespace engine::audio
