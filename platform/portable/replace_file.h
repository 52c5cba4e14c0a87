// Replacing a file's whole content, for every writer on this platform (the
// profile store's saves, and the host's preset files and audio outputs).
//
// A regular file is staged beside its final target (through any links), in
// an unnamed file where the file system has them, and renamed over it only
// once complete, so a failed or killed save leaves the old file. The new file
// keeps the old one's mode, extended attributes, and its owner and group
// where the process may set them. A file its user may not write is not
// replaced. A file with more than one name is rewritten in place at the
// commit, so that every name keeps the new content. Anything else (a FIFO, a
// device) is written in place: replacing it would destroy it. What cannot
// seek (a FIFO, a terminal) is given the whole content at Commit.
//
// A save reads the file, changes it and writes it back; the object holds a
// lock from before the read to after the rename, within the process and
// (advisory, flock) across processes, so that concurrent saves lose nothing.
// A writer of the whole content, which reads nothing, takes it only for its
// commit. The lock is what all writers of one target share: the file itself
// while it exists, else a lock file beside it that its holder removes. Where
// no lock can be had the file is not written.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace tremolo::platform {

// This process's turn at one file: saves of that file from other threads
// wait for it, those of other files do not (a run may write its audio and a
// picture at once).
class TargetTurn {
public:
    explicit TargetTurn(std::string target);
    ~TargetTurn();
    TargetTurn(const TargetTurn&) = delete;
    TargetTurn& operator=(const TargetTurn&) = delete;

private:
    std::string target_;
};

// The lock across processes on one target, held from Take to Release.
class TargetLock {
public:
    TargetLock() = default;
    ~TargetLock() { Release(); }
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

    // False, with errno, when no lock can be had; true with nothing held for
    // what is written in place (a FIFO, a device).
    bool Take(const std::string& target, std::string lockFile);
    void Release();

private:
    int fd_ = -1;
    std::string lockFile_;  // while held through the lock file
};

class FileReplacement {
public:
    enum class Lock {
        FromNow,    // for a save that reads the file before it writes it
        ForCommit,  // for a writer of the whole content: others wait only for its commit
    };

    // With Lock::FromNow, locks the file that path names; until Begin
    // nothing is written.
    explicit FileReplacement(std::string path, Lock lock = Lock::FromNow);
    // Releases the lock; a staged file not committed disappears.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens what the new content is written to (fd()); false, with error(),
    // when the file may not or cannot be written, its name is too long for
    // its folder, or it cannot be locked.
    bool Begin();
    int fd() const { return fd_; }
    // The staged file's name while one is named and not yet committed, for a
    // program's own clean-up on signals; empty otherwise. The commit may
    // name files of its own (an unnamed file's name, a lock file): such a
    // program holds its signals back until Commit returns.
    const std::string& stagedName() const { return stagedName_; }

    bool Write(std::string_view bytes);
    // Makes the written content the file's and releases the lock; false,
    // with error(), when the old file is still in place.
    bool Commit();

    // What failed, as one line naming the file as it was given.
    const std::string& error() const { return error_; }

private:
    bool Fail(const char* what);
    bool TakeLock();
    bool BeginInPlace();
    bool StageUnnamed();
    bool StageNamed();
    std::string StagedNameFor(int attempt) const;
    bool KeepOwnerAndMode();
    bool KeepAttributes();
    bool FollowReplacedTarget();
    bool LinkUnnamed();
    bool CommitStaged();
    bool CommitInPlace();
    bool CommitThroughEveryName();
    void Discard();

    std::string path_;    // as given, for messages
    std::string target_;  // the file itself, links followed
    std::string folder_;
    std::size_t nameMax_;
    Lock lockWhen_;
    std::optional<TargetTurn> turn_;
    TargetLock lock_;
    int lockError_ = 0;  // errno of a lock not had, 0 when held or not yet due
    struct stat old_ {};
    bool exists_ = false;
    int fd_ = -1;
    int placeFd_ = -1;  // a FIFO or terminal, given what fd_ staged at Commit
    bool inPlace_ = false;
    bool unnamed_ = false;
    std::string stagedName_;
    std::string error_;
};

// Begin, Write and Commit: true when path now holds all of bytes.
bool ReplaceFileContents(FileReplacement& file, std::string_view bytes);

}  // namespace tremolo::platform
