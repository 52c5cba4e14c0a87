// The file that --plot names, opened as the audio outputs are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/staged_output.h"

// Checked before any work, so that a picture that cannot be written fails
// the run before the output is in place. A FIFO or a device is opened then,
// once, and written in place at the end: opened twice, its reader would take
// the first close for the end and the second open would wait for a reader
// for ever. A file is replaced only once the output is in place: replacing
// two new files of one folder at once would wait on the folder's lock that
// the first holds.
class PictureFile {
public:
    // Throws HostError naming the file when it cannot be written.
    explicit PictureFile(std::string path);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Throws HostError when the picture cannot be written; a file replaced
    // is then as it was.
    void Write(std::string_view png);

private:
    std::string path_;
    std::optional<FileReplacement> inPlace_;  // a FIFO or a device
};
