#include "engine/audio/vorbis.h"

#include <algorithm>
#include <cstring>
#include <fstream>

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

namespace {

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool probeVorbis(const std::filesystem::path& file, ClipInfo& info) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    std::vector<unsigned char> b(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(b.data()), size)) return false;
    constexpr size_t kHeader = 27;  // "OggS", version, flags, granule (8), serial, sequence, CRC, segments
    constexpr unsigned char kFirst = 2, kLast = 4;
    size_t at = 0;
    uint32_t serial = 0;
    bool ended = false;
    uint64_t granule = 0;
    ClipInfo found;
    for (int page = 0; at < b.size(); ++page) {
        if (ended || b.size() - at < kHeader || std::memcmp(&b[at], "OggS", 4) != 0 || b[at + 4] != 0)
            return false;
        const unsigned char flags = b[at + 5];
        const size_t segments = b[at + 26];
        if (b.size() - at - kHeader < segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[at + kHeader + i];
        const size_t start = at + kHeader + segments;
        if (b.size() - start < body) return false;
        if (page == 0) {
            // The identification header: packet type 1, "vorbis", version 0, channels, rate.
            const unsigned char* id = &b[start];
            if (!(flags & kFirst) || body < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 ||
                le32(id + 7) != 0)
                return false;
            serial = le32(&b[at + 14]);
            found.channels = id[11];
            found.rate = int(le32(id + 12));
        } else if (le32(&b[at + 14]) != serial || (flags & kFirst)) {
            return false;
        }
        if (flags & kLast) {
            if (page == 0) return false;
            ended = true;
            granule = uint64_t(le32(&b[at + 6])) | uint64_t(le32(&b[at + 10])) << 32;
        }
        at = start + body;
    }
    // A granule of all ones marks no position; one past 32 bits is more than the decoder counts.
    if (!ended || granule >= 0xffffffffull || found.channels < 1 || found.channels > 2 || found.rate <= 0)
        return false;
    found.frames = int64_t(granule);
    info = found;
    return true;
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
