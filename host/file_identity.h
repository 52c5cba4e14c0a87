// Which file a name given to the host stands for, so that a run never
// writes one of its files over another.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// An existing file by its device and inode; a file yet to be made by its
// folder's and the name it would be given there.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    std::string newName;  // empty for an existing file
    bool operator==(const FileIdentity&) const = default;
};

// What path names, through links, however it is spelled; for a name yet to
// be made, what a chain of links ends at. Nothing when there is neither a
// file nor a folder to hold one.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The file an open descriptor reads or writes (standard input or output).
std::optional<FileIdentity> IdentityOf(int fd);

// Both name one file, or the one new file that writing either would make.
bool NameOneFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b);
