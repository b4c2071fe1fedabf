#pragma once
// One program per save: an advisory lock on a file beside the save ("prefs.json.lock"), held while
// the program runs. Two programs writing one save would rename each other's writes away; the
// second one is refused instead. Holders in one process share the lock (a test opening the same
// save twice is one program). The browser keeps one page's save in its own storage and takes none.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Another program holds the save; the text says which file and, when it can, which process.
class SaveInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveLock {
public:
    // The lock of `save` (after `followLinks`). Throws SaveInUse while another process holds it.
    // A folder where no lock file can be made gets no lock: its save cannot be written either,
    // and the store says that once.
    static std::shared_ptr<SaveLock> acquire(const std::filesystem::path& save);
    ~SaveLock();
    // False where no lock could be taken (a read-only folder, the browser).
    bool held() const { return fd_ >= 0; }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    explicit SaveLock(int fd) : fd_(fd) {}
    int fd_;
};

// Where a save really lives: a save that is a symbolic link (into a synced folder, say) is its
// target, so that every write, its backup and its lock land beside the file the link names.
std::filesystem::path followLinks(const std::filesystem::path& save);

}  // namespace engine
