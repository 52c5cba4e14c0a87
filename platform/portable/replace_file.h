// Replacing a file's whole content, for every writer on this platform (the
// profile store's saves, and the host's preset files and audio outputs).
//
// A regular file is staged beside its final target (through any links), in
// an unnamed file where the file system has them, and renamed over it only
// once complete, so a failed or killed save leaves the old file. The new file
// keeps the old one's mode, and its owner and group where the process may
// set them. A file its user may not write is not replaced. Anything else (a
// FIFO, a device) is written in place: replacing it would destroy it. What
// cannot seek (a FIFO, a terminal) is given the whole content at Commit.
//
// A save reads the file, changes it and writes it back; the object holds a
// lock from before the read to after the rename, within the process and
// (advisory, flock) across processes, so that concurrent saves lose nothing.
// A file not there yet is locked through its folder: one thread must not hold
// two replacements of new files in one folder at once, or the second waits
// for the first for ever.
#pragma once

#include <sys/stat.h>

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

class FileReplacement {
public:
    // Locks the file that path names; until Begin nothing is written.
    explicit FileReplacement(std::string path);
    // Releases the lock; a staged file not committed disappears.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens what the new content is written to (fd()); false, with error(),
    // when the file may not or cannot be written.
    bool Begin();
    int fd() const { return fd_; }
    // The staged file's name while one is named and not yet committed, for a
    // program's own clean-up on signals; empty otherwise.
    const std::string& stagedName() const { return stagedName_; }

    bool Write(std::string_view bytes);
    // Makes the written content the file's; false, with error(), when the
    // old file is still in place.
    bool Commit();

    // What failed, as one line naming the file as it was given.
    const std::string& error() const { return error_; }

private:
    bool Fail(const char* what);
    bool BeginInPlace();
    bool BeginStaged();
    bool StageUnnamed();
    bool StageNamed();
    std::string StagedNameFor(int attempt) const;
    bool KeepOwnerAndMode();
    bool LinkUnnamed();
    bool CommitInPlace();
    void Discard();

    std::string path_;    // as given, for messages
    std::string target_;  // the file itself, links followed
    std::string folder_;
    TargetTurn turn_;
    int lockFd_ = -1;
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
