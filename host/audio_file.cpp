#include "host/audio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/host_error.h"

namespace {

std::string TypeName(int majorFormat) {
    SF_FORMAT_INFO format{};
    format.format = majorFormat;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) != 0) return "this file type";
    return format.name;
}

bool IsFloatingPoint(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

SF_INFO WithFormat(const SF_INFO& input, int format) {
    SF_INFO output{};
    output.channels = input.channels;
    output.samplerate = input.samplerate;
    output.format = format;
    return output;
}

// libsndfile closes the descriptor itself when the open fails, so it is
// always handed one it owns outright.
SNDFILE* OpenOwningDescriptor(int fd, int mode, SF_INFO& info) { return sf_open_fd(fd, mode, &info, SF_TRUE); }

}  // namespace

const FileType* FindFileType(std::string_view name) {
    for (const FileType& type : kOutputFileTypes)
        if (type.name == name) return &type;
    return nullptr;
}

std::string FileTypeNames() {
    std::string names;
    for (std::size_t i = 0; i < kOutputFileTypes.size(); ++i) {
        if (i > 0) names += i + 1 == kOutputFileTypes.size() ? " or " : ", ";
        names += kOutputFileTypes[i].name;
    }
    return names;
}

SF_INFO OutputFormat(const SF_INFO& input, std::optional<int> majorFormat) {
    const int type = majorFormat.value_or(input.format & SF_FORMAT_TYPEMASK);
    SF_INFO output = WithFormat(input, type | (input.format & SF_FORMAT_SUBMASK));
    if (!sf_format_check(&output)) output = WithFormat(input, type | SF_FORMAT_PCM_24);
    if (!sf_format_check(&output))
        throw HostError("cannot write this audio as " + TypeName(type) + "; choose --format " + FileTypeNames());
    return output;
}

SoundFile::SoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name)
    : file_(file), info_(info), name_(name) {}

namespace {

// The sound library reads a file whose audio data ends before the length its
// header gives as a shorter sound, and only notes the difference in its log,
// on the line of the data chunk: "data : 529200 (should be 264578)". A
// length of 2^32 - 1 is a streaming writer's "unknown", not a cut.
bool DataChunkCutShort(SNDFILE* file) {
    constexpr unsigned long long kUnknownLength = 0xFFFFFFFFull;
    char log[16384] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    for (const char* line = log; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const std::string_view text(line, end != nullptr ? size_t(end - line) : std::strlen(line));
        const auto start = text.find_first_not_of(' ');
        if (start != std::string_view::npos) {
            const std::string_view chunk = text.substr(start);
            const bool dataChunk = chunk.starts_with("data :") || chunk.starts_with("SSND :");
            if (dataChunk && chunk.find("(should be") != std::string_view::npos &&
                std::strtoull(line + start + 6, nullptr, 10) != kUnknownLength)
                return true;
        }
        if (end == nullptr) break;
        line = end + 1;
    }
    return false;
}

}  // namespace

SoundFile SoundFile::OpenForReading(const std::string& path) {
    // Opened here first so a missing or unreadable file gets the system's reason.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw HostError("cannot open " + path + ": " + std::strerror(errno));
    SF_INFO info{};
    SNDFILE* file = OpenOwningDescriptor(fd, SFM_READ, info);
    if (file == nullptr) throw HostError("cannot read " + path + " as sound: " + sf_strerror(nullptr));
    if (DataChunkCutShort(file)) {
        sf_close(file);
        throw HostError("cannot read " + path + ": the file is cut short, its audio ends before its header says");
    }
    return SoundFile(file, info, path);
}

SoundFile SoundFile::OpenForWriting(int fd, const SF_INFO& format, const std::string& name) {
    const int own = dup(fd);
    if (own < 0) throw HostError("cannot write " + name + ": " + std::strerror(errno));
    SF_INFO info = format;
    SNDFILE* file = OpenOwningDescriptor(own, SFM_WRITE, info);
    if (file == nullptr) throw HostError("cannot write " + name + ": " + sf_strerror(nullptr));
    // Integer formats would otherwise wrap round, and the effect can exceed full scale.
    if (!IsFloatingPoint(format.format)) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return SoundFile(file, info, name);
}

sf_count_t SoundFile::ReadFrames(float* interleaved, sf_count_t frames) noexcept {
    return sf_readf_float(file_.get(), interleaved, frames);
}

void SoundFile::ThrowIfReadFailed() const {
    if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
        throw HostError("cannot read " + name_ + ": " + sf_strerror(file_.get()));
}

void SoundFile::WriteFrames(const float* interleaved, sf_count_t frames) {
    if (sf_writef_float(file_.get(), interleaved, frames) != frames)
        throw HostError("cannot write " + name_ + ": " + sf_strerror(file_.get()));
}

void SoundFile::Close() {
    const int error = sf_close(file_.release());
    if (error != SF_ERR_NO_ERROR) throw HostError("cannot finish " + name_ + ": " + sf_error_number(error));
}
