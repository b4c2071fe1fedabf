#include "engine/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace engine {

namespace fs = std::filesystem;

fs::path followLinks(const fs::path& save) {
    fs::path at = save;
    std::error_code ec;
    // As many links as the system itself follows before it calls it a loop.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
        fs::path to = fs::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at.lexically_normal();
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

std::shared_ptr<SaveLock> SaveLock::acquire(const fs::path& save) {
#ifdef __EMSCRIPTEN__
    (void)save;
    return std::shared_ptr<SaveLock>(new SaveLock(-1));
#else
    std::error_code ec;
    const fs::path lockFile = fs::weakly_canonical(fs::absolute(save, ec), ec).string() + ".lock";
    static std::mutex guard;
    static std::map<fs::path, std::weak_ptr<SaveLock> > held;  // this process's locks, by file
    std::lock_guard<std::mutex> hold(guard);
    if (auto it = held.find(lockFile); it != held.end())
        if (auto mine = it->second.lock()) return mine;
    if (lockFile.has_parent_path()) fs::create_directories(lockFile.parent_path(), ec);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::shared_ptr<SaveLock>(new SaveLock(-1));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        // The holder wrote its process id into the file.
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (why != EWOULDBLOCK) return std::shared_ptr<SaveLock>(new SaveLock(-1));
        std::string pid(text, size_t(n > 0 ? n : 0));
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        throw SaveInUse(save.string() + " is in use by another tinyfront" +
                        (pid.empty() ? std::string() : " (process " + pid + ")") +
                        "; one game at a time plays on a save");
    }
    // For the refusal's text; without it the refusal names no process.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    std::shared_ptr<SaveLock> lock(new SaveLock(fd));
    held[lockFile] = lock;
    return lock;
#endif
}

}  // namespace engine
