#include "platform/portable/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace tremolo::platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr int kMaxAttempts = 100;

// flock keeps apart the saves of other processes and, since each save opens
// the file afresh, those of this one; but where it cannot be had (a folder
// that cannot be read, a file system without it) threads still take turns.
struct HeldTargets {
    std::mutex mutex;
    std::condition_variable released;
    std::set<std::string> targets;
};

HeldTargets& Held() {
    static HeldTargets held;
    return held;
}

template <typename Call>
int Retrying(Call call) {
    int result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file a chain of symbolic links ends at, whether or not it exists yet.
std::string FollowLinks(std::string path) {
    for (int i = 0; i < kMaxLinks; ++i) {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length < 0 || std::size_t(length) == sizeof target) return path;
        const std::string next(target, std::size_t(length));
        path = next.starts_with('/') ? next : FolderOf(path) + "/" + next;
    }
    return path;
}

// A FIFO, a device: written in place. /dev/stdout and its like are links
// the kernel resolves itself, to names that are no paths.
bool IsSpecialFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

std::string TargetOf(const std::string& path) { return IsSpecialFile(path) ? path : FollowLinks(path); }

// For what is written to a FIFO or a terminal: sound files are finished by
// seeking back to their header.
int UnnamedScratchFile() {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0') folder = "/tmp";
    const int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    std::string name = std::string(folder) + "/.tremolo.XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) unlink(name.c_str());
    return named;
}

bool CopyAll(int from, int to) {
    if (lseek(from, 0, SEEK_SET) != 0) return false;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = Retrying([&] { return int(read(from, chunk, sizeof chunk)); });
        if (got <= 0) return got == 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = Retrying([&] { return int(write(to, chunk + done, std::size_t(got - done))); });
            if (written <= 0) return false;
            done += written;
        }
    }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// An advisory lock on the regular file at target or, while there is none,
// on its folder; checked afterwards to still be the file the name gives, as
// a save that held it meanwhile renamed a new file over it. Each new try
// follows another save's commit, so the waiting ends. -1 when there is
// nothing to lock (a FIFO, a device) or no lock to be had.
int LockAcrossProcesses(const std::string& target, const std::string& folder) {
    for (;;) {
        struct stat named {};
        const bool exists = lstat(target.c_str(), &named) == 0;
        if (exists && !S_ISREG(named.st_mode)) return -1;
        const int fd = exists ? open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                              : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && exists && errno == ENOENT) continue;
        if (fd < 0) return -1;
        struct stat locked {}, now {};
        if (Retrying([fd] { return flock(fd, LOCK_EX); }) != 0 || fstat(fd, &locked) != 0) {
            close(fd);
            return -1;
        }
        const bool existsNow = lstat(target.c_str(), &now) == 0;
        if (exists ? existsNow && SameFile(now, locked) : !existsNow) return fd;
        close(fd);
    }
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Only root may give a file away, and others only to a group of their own;
// short of that the new file is the saving user's, as any file it makes.
void GiveToOwnerOf(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) return;
}

}  // namespace

TargetTurn::TargetTurn(std::string target) : target_(std::move(target)) {
    HeldTargets& held = Held();
    std::unique_lock lock(held.mutex);
    held.released.wait(lock, [&] { return !held.targets.contains(target_); });
    held.targets.insert(target_);
}

TargetTurn::~TargetTurn() {
    HeldTargets& held = Held();
    {
        const std::lock_guard lock(held.mutex);
        held.targets.erase(target_);
    }
    held.released.notify_all();
}

FileReplacement::FileReplacement(std::string path)
    : path_(std::move(path)),
      target_(TargetOf(path_)),
      folder_(FolderOf(target_)),
      turn_(target_),
      lockFd_(LockAcrossProcesses(target_, folder_)) {}

FileReplacement::~FileReplacement() {
    Discard();
    if (lockFd_ >= 0) close(lockFd_);
}

bool FileReplacement::Fail(const char* what) {
    error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
    Discard();
    return false;
}

bool FileReplacement::Begin() {
    if (stat(target_.c_str(), &old_) != 0) {
        if (errno != ENOENT) return Fail("cannot write");
        exists_ = false;
        return StageUnnamed() || StageNamed();
    }
    exists_ = true;
    if (S_ISDIR(old_.st_mode)) {
        errno = EISDIR;
        return Fail("cannot write");
    }
    if (!S_ISREG(old_.st_mode)) return BeginInPlace();
    // The check cp makes: the folder's permission alone would let a
    // read-only file be replaced.
    if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return Fail("cannot write");
    return StageUnnamed() || StageNamed();
}

bool FileReplacement::BeginInPlace() {
    inPlace_ = true;
    fd_ = Retrying([this] { return open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd_ < 0) return Fail("cannot write");
    if (lseek(fd_, 0, SEEK_CUR) >= 0) return true;
    placeFd_ = std::exchange(fd_, UnnamedScratchFile());
    return fd_ >= 0 || Fail("cannot stage what goes to");
}

bool FileReplacement::StageUnnamed() {
    fd_ = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    unnamed_ = true;
    return KeepOwnerAndMode();
}

std::string FileReplacement::StagedNameFor(int attempt) const {
    return folder_ + "/." + NameOf(target_) + "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

bool FileReplacement::StageNamed() {
    for (int attempt = 0; attempt < kMaxAttempts && fd_ < 0; ++attempt) {
        std::string name = StagedNameFor(attempt);
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) stagedName_ = std::move(name);  // no allocation, so no throw, once the file is there
        else if (errno != EEXIST) break;
    }
    if (fd_ < 0) return Fail("cannot create a file beside");
    return KeepOwnerAndMode();
}

// A new file gets the mode any new file would; a replaced one keeps its
// own, set after the owner, whose change clears the set-id bits.
bool FileReplacement::KeepOwnerAndMode() {
    if (!exists_) return true;
    GiveToOwnerOf(fd_, old_);
    return fchmod(fd_, old_.st_mode & 07777) == 0 || Fail("cannot write");
}

bool FileReplacement::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return Fail("cannot write");
        if (written == 0) {
            errno = ENOSPC;
            return Fail("cannot write");
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

bool FileReplacement::Commit() {
    if (inPlace_) return CommitInPlace();
    if (fsync(fd_) != 0) return Fail("cannot write");
    if (unnamed_ && !LinkUnnamed()) return Fail("cannot create a file beside");
    if (close(std::exchange(fd_, -1)) != 0) return Fail("cannot write");
    if (rename(stagedName_.c_str(), target_.c_str()) != 0) return Fail("cannot replace");
    stagedName_.clear();
    SyncFolder(folder_);
    return true;
}

bool FileReplacement::CommitInPlace() {
    if (placeFd_ >= 0 && !CopyAll(fd_, placeFd_)) return Fail("cannot write");
    const bool closed = placeFd_ < 0 || close(std::exchange(placeFd_, -1)) == 0;
    return (close(std::exchange(fd_, -1)) == 0 && closed) || Fail("cannot write");
}

// An unnamed file cannot take the place of an existing one directly: it is
// given a name beside it and renamed, as a named one is.
bool FileReplacement::LinkUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string name = StagedNameFor(attempt);
        if (linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            stagedName_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void FileReplacement::Discard() {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (placeFd_ >= 0) close(std::exchange(placeFd_, -1));
    if (!stagedName_.empty()) unlink(std::exchange(stagedName_, {}).c_str());
}

bool ReplaceFileContents(FileReplacement& file, std::string_view bytes) {
    return file.Begin() && file.Write(bytes) && file.Commit();
}

}  // namespace tremolo::platform
