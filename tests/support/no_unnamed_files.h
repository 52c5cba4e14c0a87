// A file system without unnamed files (NFS, vfat, CIFS), as far as this
// process and the programs it starts can tell, on any file system.
#pragma once

// From now on, for this process and its children, opening with O_TMPFILE
// fails with EOPNOTSUPP. False when the filter could not be installed (or
// this architecture's calls are not the ones it knows).
bool DenyUnnamedFiles();
