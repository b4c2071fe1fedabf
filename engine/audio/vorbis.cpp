#include "engine/audio/vorbis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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
    // Only the pages' headers are looked at (and the first page's identification), each where the
    // one before it says the next begins: a clip's length needs nothing of the sound itself. They
    // are read a window at a time, not one read each: a minute of music has a hundred pages.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const auto size = static_cast<size_t>(st.st_size);
    // Up to n bytes at `offset` (fewer only at the end of the file).
    auto readAt = [&](unsigned char* to, size_t n, size_t offset) {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd, to + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        return got;
    };
    // Up to n bytes at `offset` from the window, read afresh from there when they are not all in it.
    std::vector<unsigned char> window(std::min<size_t>(size, 64 << 10));
    size_t windowAt = 0, windowLength = 0;
    auto view = [&](size_t n, size_t offset, size_t& got) -> const unsigned char* {
        if (offset < windowAt || offset + n > windowAt + windowLength) {
            windowAt = offset;
            windowLength = readAt(window.data(), std::min(window.size(), size - offset), offset);
        }
        got = std::min(n, windowAt + windowLength - offset);
        return window.data() + (offset - windowAt);
    };
    constexpr size_t kHeader = 27;  // "OggS", version, flags, granule (8), serial, sequence, CRC, segments
    constexpr unsigned char kFirst = 2, kLast = 4;
    size_t at = 0;
    uint32_t serial = 0;
    bool ended = false;
    uint64_t granule = 0;
    ClipInfo found;
    for (int page = 0; at < size; ++page) {
        size_t got = 0;
        const unsigned char* h = view(std::min(kHeader + 255, size - at), at, got);
        if (ended || got < kHeader || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return false;
        const unsigned char flags = h[5];
        const size_t segments = h[26];
        if (got - kHeader < segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += h[kHeader + i];
        const size_t start = at + kHeader + segments;
        if (size - start < body) return false;
        if (page == 0) {
            // The identification header: packet type 1, "vorbis", version 0, channels, rate.
            serial = le32(h + 14);
            size_t idGot = 0;
            const unsigned char* id = body < 30 ? nullptr : view(30, start, idGot);
            if (!(flags & kFirst) || !id || idGot < 30 || id[0] != 1 ||
                std::memcmp(id + 1, "vorbis", 6) != 0 || le32(id + 7) != 0)
                return false;
            found.channels = id[11];
            found.rate = int(le32(id + 12));
        } else if (le32(h + 14) != serial || (flags & kFirst)) {
            return false;
        }
        if (flags & kLast) {
            if (page == 0) return false;
            ended = true;
            granule = uint64_t(le32(h + 6)) | uint64_t(le32(h + 10)) << 32;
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
