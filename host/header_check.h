// Whether a sound file holds all that its header announces. libsndfile
// reads a file cut short as a shorter sound and reports only the frames
// there are; the header's own count shows when the file seems long enough.
#pragma once

#include <sndfile.h>

#include <optional>

struct HeaderCheck {
    // The frames the header announces whatever the file's length; empty
    // when it gives no length (the audio runs to the end of the file).
    std::optional<sf_count_t> announcedFrames;
    // The header announces more audio than the file holds, or the audio
    // stops inside a frame.
    bool cutShort;
};

// `file` is libsndfile's reading of the seekable descriptor fd, which
// gave `info`; fd is read at its own offsets and keeps its position.
HeaderCheck CheckAgainstHeader(int fd, SNDFILE* file, const SF_INFO& info);
