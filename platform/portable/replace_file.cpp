#include "platform/portable/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "base/name_hash.h"
#include "platform/portable/file_descriptor.h"

namespace tremolo::platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr int kMaxAttempts = 100;

// flock keeps apart the saves of other processes and, since each save opens
// the file afresh, those of this one; but where the file system emulates it
// with POSIX locks (NFS), which a process holds for all its threads, threads
// still take turns.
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

// A regular file that the lock may be taken on: one its user may only
// write is opened for that, which changes nothing.
int OpenToLock(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EACCES) return fd;
    return open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Anyone who may write the folder may take the lock, whatever the umask of
// its maker.
int OpenLockFile(const std::string& lockFile) {
    const int fd = open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0444);
    if (fd >= 0) fchmod(fd, 0444);
    return fd;
}

bool IsAt(const std::string& path, int fd) {
    struct stat named {}, opened {};
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &opened) == 0 && SameFile(named, opened);
}

// Under its lock, the lock file goes before it is let go: whoever opened it
// meanwhile finds it gone once it has the lock, and tries again. Only an
// empty one is removed, in case someone else's file bears its name.
void RemoveHeldLockFile(const std::string& lockFile, int fd) {
    struct stat status {};
    if (IsAt(lockFile, fd) && fstat(fd, &status) == 0 && status.st_size == 0) unlink(lockFile.c_str());
}

std::size_t NameMaxOf(const std::string& folder) {
    const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? std::size_t(max) : NAME_MAX;
}

std::string LockFileFor(const std::string& folder, const std::string& name, std::size_t nameMax) {
    const std::string plain = "." + name + ".tremolo-lock";
    return folder + "/" + (plain.size() <= nameMax ? plain : ".tremolo-lock-" + base::HashDigits(std::string_view(name)));
}

// A call that fills a buffer of the size it reports: the whole of it, or
// false with errno.
template <typename Call>
bool ReadSized(Call call, std::string& bytes) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.resize(std::size_t(size));
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE) return false;  // grown meanwhile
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

// Locked on the file itself while it is there, else on the lock file;
// checked afterwards to be still what the target's name gives, as a save
// that held it meanwhile may have renamed a new file over it or made the
// file. Each new try follows another save's commit, so the waiting ends.
bool TargetLock::Take(const std::string& target, std::string lockFile) {
    for (;;) {
        struct stat named {};
        const bool exists = lstat(target.c_str(), &named) == 0;
        if (!exists && errno != ENOENT) return false;
        if (exists && !S_ISREG(named.st_mode)) return true;
        const int fd = exists ? OpenToLock(target) : OpenLockFile(lockFile);
        if (fd < 0 && exists && errno == ENOENT) continue;
        if (fd < 0) return false;
        if (Retrying([fd] { return flock(fd, LOCK_EX); }) != 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        struct stat now {};
        const bool existsNow = lstat(target.c_str(), &now) == 0;
        if (exists ? IsAt(target, fd) : !existsNow && IsAt(lockFile, fd)) {
            fd_ = fd;
            if (!exists) lockFile_ = std::move(lockFile);  // no allocation, so no throw, once it is held
            return true;
        }
        // A lock file made after a save's commit had removed the one before
        // it, and found to lock nothing, is not left behind.
        if (!exists) RemoveHeldLockFile(lockFile, fd);
        close(fd);
    }
}

void TargetLock::Release() {
    if (fd_ < 0) return;
    if (!lockFile_.empty()) {
        RemoveHeldLockFile(lockFile_, fd_);
        lockFile_.clear();
    }
    close(std::exchange(fd_, -1));
}

FileReplacement::FileReplacement(std::string path, Lock lock)
    : path_(std::move(path)),
      target_(TargetOf(path_)),
      folder_(FolderOf(target_)),
      nameMax_(NameMaxOf(folder_)),
      lockWhen_(lock) {
    if (lockWhen_ == Lock::FromNow) TakeLock();
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::TakeLock() {
    turn_.emplace(target_);
    const bool locked = lock_.Take(target_, LockFileFor(folder_, NameOf(target_), nameMax_));
    lockError_ = locked ? 0 : errno;
    return locked;
}

bool FileReplacement::Fail(const char* what) {
    error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
    Discard();
    return false;
}

bool FileReplacement::Begin() {
    if (lockError_ != 0) {
        errno = lockError_;
        return Fail("cannot lock");
    }
    if (stat(target_.c_str(), &old_) != 0) {
        if (errno != ENOENT) return Fail("cannot write");
        // Found before any work, where an unnamed file would only fail at
        // the commit.
        if (NameOf(target_).size() > nameMax_) {
            errno = ENAMETOOLONG;
            return Fail("cannot write");
        }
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
    fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    unnamed_ = true;
    return KeepOwnerAndMode();
}

// Under the target's own name where the additions fit beside it, else
// under a short one.
std::string FileReplacement::StagedNameFor(int attempt) const {
    const std::string suffix = "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const std::string name = NameOf(target_);
    return folder_ + "/." + (1 + name.size() + suffix.size() <= nameMax_ ? name : "tremolo") + suffix;
}

bool FileReplacement::StageNamed() {
    for (int attempt = 0; attempt < kMaxAttempts && fd_ < 0; ++attempt) {
        std::string name = StagedNameFor(attempt);
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// Every extended attribute of the old file: user ones must come along,
// the others (access lists, security labels) where the process may set
// them. File capabilities never do: the kernel drops them from any file
// written to.
bool FileReplacement::KeepAttributes() {
    std::string names;
    if (!ReadSized([this](char* b, std::size_t n) { return listxattr(target_.c_str(), b, n); }, names))
        return errno == ENOTSUP;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        if (std::strcmp(name, "security.capability") == 0) continue;
        std::string value;
        if (!ReadSized([&](char* b, std::size_t n) { return getxattr(target_.c_str(), name, b, n); }, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        if (fsetxattr(fd_, name, value.data(), value.size(), 0) != 0 && std::strncmp(name, "user.", 5) == 0)
            return false;
    }
    return true;
}

// A writer that took its lock only now may find another file under the
// name than the one it staged for: the new file takes that one's owner
// and mode.
bool FileReplacement::FollowReplacedTarget() {
    struct stat now {};
    if (stat(target_.c_str(), &now) != 0) {
        exists_ = false;
        return errno == ENOENT || Fail("cannot write");
    }
    if (exists_ && SameFile(now, old_)) return true;
    old_ = now;
    exists_ = true;
    return KeepOwnerAndMode();
}

bool FileReplacement::Commit() {
    const bool committed = inPlace_ ? CommitInPlace() : CommitStaged();
    lock_.Release();
    turn_.reset();
    return committed;
}

bool FileReplacement::CommitStaged() {
    if (lockWhen_ == Lock::ForCommit && !TakeLock()) return Fail("cannot lock");
    if (!FollowReplacedTarget()) return false;
    if (exists_ && old_.st_nlink > 1) return CommitThroughEveryName();
    if (exists_ && !KeepAttributes()) return Fail("cannot keep the extended attributes of");
    if (fsync(fd_) != 0) return Fail("cannot write");
    if (unnamed_ && !LinkUnnamed()) return Fail("cannot create a file beside");
    if (close(std::exchange(fd_, -1)) != 0) return Fail("cannot write");
    if (rename(stagedName_.c_str(), target_.c_str()) != 0) return Fail("cannot replace");
    stagedName_.clear();
    SyncFolder(folder_);
    return true;
}

// A rename would leave the other names with the old content: the staged
// content is copied over the file itself, the space for it taken first so
// that a full disk leaves the old content whole. A crash while it is
// copied leaves a mix.
bool FileReplacement::CommitThroughEveryName() {
    const FileDescriptor file(open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat staged {};
    if (file.get() < 0 || fstat(fd_, &staged) != 0) return Fail("cannot write");
    if (staged.st_size > 0 && fallocate(file.get(), 0, 0, staged.st_size) != 0 && errno != EOPNOTSUPP)
        return Fail("cannot write");
    if (!CopyAll(fd_, file.get()) || ftruncate(file.get(), staged.st_size) != 0 || fsync(file.get()) != 0)
        return Fail("cannot write");
    Discard();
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
