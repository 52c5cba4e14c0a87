#include "host/picture_file.h"

#include <sys/stat.h>

#include "host/host_error.h"

namespace {

bool WrittenInPlace(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

void Begin(FileReplacement& file) {
    if (!file.Begin()) throw HostError(file.error());
}

}  // namespace

PictureFile::PictureFile(std::string path) : path_(std::move(path)) {
    if (WrittenInPlace(path_)) {
        Begin(inPlace_.emplace(path_));
        return;
    }
    FileReplacement check(path_);
    Begin(check);
}

void PictureFile::Write(std::string_view png) {
    if (!inPlace_) {
        FileReplacement picture(path_);
        ReplaceOrThrow(picture, png);
        return;
    }
    if (!inPlace_->Write(png) || !inPlace_->Commit()) throw HostError(inPlace_->error());
}
