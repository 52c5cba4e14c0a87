// A file system without unnamed files (NFS, vfat, CIFS), as far as this
// process and the programs it starts can tell, on any file system.
#pragma once

// From now on, for this process and its children, opening with O_TMPFILE
// fails with EOPNOTSUPP. False when the filter could not be installed (or
// this architecture's calls are not the ones it knows).
bool DenyUnnamedFiles();

// The two ways a replacement stages its file, for tests that run on both.
struct StagingCase {
    const char* name;
    bool withoutUnnamedFiles;  // DenyUnnamedFiles() first, in the process that writes
};

inline constexpr StagingCase kStagings[] = {
    {"staged in an unnamed file, named during the commit", false},
    {"staged under a name, as on NFS or vfat", true},
};
