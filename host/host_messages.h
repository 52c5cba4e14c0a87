// The host's own lines on standard error, kept apart from what the sound
// libraries print there: the MP3 decoder writes its notes straight to the
// descriptor, which nothing in libsndfile turns off.
#pragma once

#include <cstdio>

// Standard error as it was before any silence: where the host's warnings
// and progress line go.
std::FILE* HostMessages();

// While one lives, descriptor 2 leads to /dev/null. Made and ended on the
// main thread, with no other thread of the host running.
class LibraryMessagesSilenced {
public:
    LibraryMessagesSilenced();
    ~LibraryMessagesSilenced();
    LibraryMessagesSilenced(const LibraryMessagesSilenced&) = delete;
    LibraryMessagesSilenced& operator=(const LibraryMessagesSilenced&) = delete;

private:
    int saved_ = -1;
};
