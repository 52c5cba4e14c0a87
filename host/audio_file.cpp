#include "host/audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "host/header_check.h"
#include "host/host_error.h"
#include "host/streamed_wav.h"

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

namespace {

bool HoldsRate(const FileType& type, int rate) {
    return type.sampleRates.empty() ||
           std::find(type.sampleRates.begin(), type.sampleRates.end(), rate) != type.sampleRates.end();
}

// The installed libsndfile writes the type with these channels at this rate.
bool WritesAs(const FileType& type, int channels, int rate) {
    SF_INFO probe{};
    probe.channels = channels;
    probe.samplerate = rate;
    probe.format = type.majorFormat | (type.subtype != 0 ? type.subtype : SF_FORMAT_PCM_16);
    return sf_format_check(&probe) != 0 && HoldsRate(type, rate);
}

bool Writable(const FileType& type) { return WritesAs(type, 2, 48000); }

bool HasExtension(const FileType& type, std::string_view extension) {
    for (std::size_t start = 0; start < type.extensions.size();) {
        const std::size_t end = std::min(type.extensions.find(' ', start), type.extensions.size());
        if (type.extensions.substr(start, end - start) == extension) return true;
        start = end + 1;
    }
    return false;
}

// The types the installed libsndfile writes that `fits` takes, as "a, b or c".
template <typename Fits>
std::string NameList(Fits fits) {
    std::vector<std::string_view> names;
    for (const FileType& type : kOutputFileTypes)
        if (Writable(type) && fits(type)) names.push_back(type.name);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return list;
}

}  // namespace

const FileType* FindFileType(std::string_view name) {
    const std::string lowered = FoldedAsciiCase(name);
    for (const FileType& type : kOutputFileTypes)
        if (type.name == lowered && Writable(type)) return &type;
    return nullptr;
}

const FileType* FileTypeOfName(const std::string& path) {
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.' || dot + 1 == path.size()) return nullptr;
    const std::string extension = FoldedAsciiCase(std::string_view(path).substr(dot + 1));
    for (const FileType& type : kOutputFileTypes)
        if (HasExtension(type, extension) && Writable(type)) return &type;
    throw UsageError("cannot write ." + extension + " files (" + path + "); name the output ." + FileTypeNames() +
                     ", or give --format");
}

const FileType* FileTypeOfFormat(int format) {
    for (const FileType& type : kOutputFileTypes) {
        const bool sameSubtype = type.subtype == 0 || type.subtype == (format & SF_FORMAT_SUBMASK);
        if (type.majorFormat == (format & SF_FORMAT_TYPEMASK) && sameSubtype) return &type;
    }
    return nullptr;
}

std::string FileTypeNames() {
    return NameList([](const FileType&) { return true; });
}
std::string StreamingFileTypeNames() {
    return NameList([](const FileType& type) { return type.streams; });
}

namespace {

// libsndfile's format check passes a codec in a type that cannot hold it
// (MP3 in WAV), and only the open fails.
bool CodecOfAnotherType(int subtype, int major) {
    return std::any_of(kOutputFileTypes.begin(), kOutputFileTypes.end(), [&](const FileType& type) {
        return type.subtype == subtype && type.majorFormat != major;
    });
}

int OutputSubtype(const SF_INFO& input, const FileType* type, int major) {
    if (type != nullptr && type->subtype != 0) return type->subtype;
    const int subtype = input.format & SF_FORMAT_SUBMASK;
    return CodecOfAnotherType(subtype, major) ? SF_FORMAT_PCM_24 : subtype;
}

std::string ChannelWords(int channels) {
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
}

std::string RateList(std::span<const int> rates) {
    std::string list;
    for (std::size_t i = 0; i < rates.size(); ++i)
        list += (i == 0 ? "" : i + 1 == rates.size() ? " or " : ", ") + std::to_string(rates[i]);
    return list + " Hz";
}

// libsndfile finds a rate its encoder does not take only once the file is
// open; the run stops before then, saying what would work.
void RequireRate(const SF_INFO& output) {
    const FileType* type = FileTypeOfFormat(output.format);
    if (type == nullptr || HoldsRate(*type, output.samplerate)) return;
    throw HostError(std::string(type->name) + " holds sample rates of " + RateList(type->sampleRates) + ", not " +
                    std::to_string(output.samplerate) + " Hz; resample the input, or choose --format " +
                    NameList([&](const FileType& other) {
                        return WritesAs(other, output.channels, output.samplerate);
                    }));
}

}  // namespace

SF_INFO OutputFormat(const SF_INFO& input, const FileType* type) {
    const int major = type != nullptr ? type->majorFormat : input.format & SF_FORMAT_TYPEMASK;
    SF_INFO output{};
    for (const int subtype : {OutputSubtype(input, type, major), int{SF_FORMAT_PCM_24}, int{SF_FORMAT_PCM_16}}) {
        output = WithFormat(input, major | subtype);
        if (sf_format_check(&output)) {
            RequireRate(output);
            return output;
        }
    }
    throw HostError("cannot write " + ChannelWords(input.channels) + " at " + std::to_string(input.samplerate) +
                    " Hz as " + TypeName(major) + "; choose --format " +
                    NameList([&](const FileType& other) {
                        return WritesAs(other, input.channels, input.samplerate);
                    }));
}

SoundFile::SoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name)
    : file_(file), info_(info), name_(name) {}

namespace {

// By a name that leads to the descriptor and to nothing beside it: libsndfile
// looks for a resource fork beside the file it opens (for a type it does not
// know by its first bytes, MP3 among them), and beside a bare descriptor that
// is the current folder, where any "._" is then taken for one.
SNDFILE* OpenByDescriptorName(int fd, SF_INFO& info) {
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    if (access(name.c_str(), R_OK) == 0) return sf_open(name.c_str(), SFM_READ, &info);
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return own < 0 ? nullptr : OpenOwningDescriptor(own, SFM_READ, info);
}

struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { close(fd); }
};

}  // namespace

SoundFile SoundFile::OpenDescriptor(int fd, const std::string& name) {
    const DescriptorCloser closer{fd};
    SF_INFO info{};
    SNDFILE* file = OpenByDescriptorName(fd, info);
    if (file == nullptr) throw HostError("cannot read " + name + " as sound: " + sf_strerror(nullptr));
    SoundFile sound(file, info, name);
    const HeaderCheck check = CheckAgainstHeader(fd, file, info);
    sound.headerFrames_ = check.announcedFrames;
    sound.dataChunkCutShort_ = check.cutShort;
    return sound;
}

namespace {

constexpr std::string_view kStandardStream = "-";

bool Seekable(int fd) { return lseek(fd, 0, SEEK_CUR) >= 0; }

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A temporary that no name reaches, removed by the system once closed.
int UnnamedTemporary(const std::string& name) {
    std::string path = TemporaryFolder() + "/tremolo-host-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) throw HostError("cannot make a temporary for " + name + " in " + path + ": " + std::strerror(errno));
    unlink(path.c_str());
    return fd;
}

std::string SystemReason(int error) {
    return error == ENOSPC ? "the disk is full (" + std::string(std::strerror(error)) + ")" : std::strerror(error);
}

// All of `from` into `to`, refused once beyond `limit` bytes.
void CopyAll(int from, int to, const std::string& name, uint64_t limit) {
    char buffer[65536];
    for (uint64_t copied = 0;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0) return;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw HostError("cannot read " + name + ": " + std::strerror(errno));
        copied += static_cast<uint64_t>(got);
        if (copied > limit)
            throw HostError(name + " is longer than the " + std::to_string(limit >> 20) +
                            " MiB kept of a pipe in " + TemporaryFolder() + " (--pipe-limit MIB keeps more)");
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = write(to, buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0)
                throw HostError("cannot keep " + name + " in " + TemporaryFolder() + ": " + SystemReason(errno) +
                                "; TMPDIR names another folder");
            written += put;
        }
    }
}

// A pipe or FIFO is kept in a temporary first: libsndfile seeks in FLAC and
// others as it reads. Takes fd.
int SeekableInput(int fd, const std::string& name, uint64_t limit) {
    if (Seekable(fd)) return fd;
    const DescriptorCloser closer{fd};
    const int copy = UnnamedTemporary(name);
    try {
        CopyAll(fd, copy, name, limit);
    } catch (...) {
        close(copy);
        throw;
    }
    lseek(copy, 0, SEEK_SET);
    return copy;
}

}  // namespace

SoundFile SoundFile::OpenForReading(const std::string& path, uint64_t pipeLimit) {
    const bool standard = path == kStandardStream;
    const std::string name = standard ? "standard input" : path;
    // Opened here first so a missing or unreadable file gets the system's reason.
    const int fd = standard ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw HostError("cannot open " + name + ": " + std::strerror(errno));
    return OpenDescriptor(SeekableInput(fd, name, pipeLimit), name);
}

std::optional<sf_count_t> SoundFile::AnnouncedFrames() const {
    if (headerFrames_) return headerFrames_;
    if (info_.frames < 0 || info_.frames == SF_COUNT_MAX) return std::nullopt;
    return info_.frames;
}

bool SoundFile::CutShort(uint64_t framesRead) const {
    const std::optional<sf_count_t> announced = AnnouncedFrames();
    return dataChunkCutShort_ || (announced && framesRead < static_cast<uint64_t>(*announced));
}

std::string SoundFile::Shortfall(uint64_t framesHeld) const {
    const std::optional<sf_count_t> announced = AnnouncedFrames();
    if (announced && static_cast<uint64_t>(*announced) > framesHeld)
        return name_ + " holds " + std::to_string(framesHeld) + " of the " + std::to_string(*announced) +
               " frames its header announces";
    return name_ + " holds " + std::to_string(framesHeld) + " frames, and its audio ends before its header says";
}

// libsndfile's virtual I/O on the output's descriptor, as libsndfile itself
// writes one, keeping the reason of the first write that fails: some
// encoders (MP3's) go on as if it had not, others (FLAC's) report another
// failure in its place.
struct SoundFile::CheckedOutput {
    int fd;
    int error = 0;

    static CheckedOutput& Of(void* output) { return *static_cast<CheckedOutput*>(output); }
    static sf_count_t Length(void* output) {
        struct stat status {};
        return fstat(Of(output).fd, &status) == 0 ? status.st_size : -1;
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* output) { return lseek(Of(output).fd, offset, whence); }
    static sf_count_t Read(void* bytes, sf_count_t count, void* output) {
        const ssize_t got = read(Of(output).fd, bytes, static_cast<std::size_t>(count));
        return got < 0 ? 0 : got;
    }
    static sf_count_t Write(const void* bytes, sf_count_t count, void* output) {
        CheckedOutput& self = Of(output);
        sf_count_t written = 0;
        while (written < count) {
            const ssize_t put = write(self.fd, static_cast<const char*>(bytes) + written,
                                      static_cast<std::size_t>(count - written));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                if (self.error == 0) self.error = put < 0 ? errno : EIO;
                break;
            }
            written += put;
        }
        return written;
    }
    static sf_count_t Tell(void* output) { return lseek(Of(output).fd, 0, SEEK_CUR); }
};

SoundFile::SoundFile(SoundFile&&) noexcept = default;
SoundFile::~SoundFile() = default;

namespace {

bool WritesAll(int fd, const std::string& bytes) {
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// libsndfile's WAV writer seeks back to its header, which a pipe cannot: the
// header is written here, before the first samples, once the tags are known
// (SoundFile::WritePendingHeader), and libsndfile writes the samples after it
// as raw data, converted and clipped as in any WAV. Takes fd; info becomes
// what the stream holds.
SNDFILE* OpenStreamedWav(int fd, SF_INFO& info) {
    const int subtype = StreamedWavSubtype(info.format & SF_FORMAT_SUBMASK);
    info.format = SF_FORMAT_WAV | subtype;
    SF_INFO raw = info;
    raw.format = SF_FORMAT_RAW | subtype | SF_ENDIAN_LITTLE;
    return OpenOwningDescriptor(fd, SFM_WRITE, raw);
}

}  // namespace

SoundFile SoundFile::OpenForWriting(int fd, const SF_INFO& format, const std::string& name) {
    SF_INFO info = format;
    SNDFILE* file = nullptr;
    std::unique_ptr<CheckedOutput> checked;
    std::optional<PendingWavHeader> wavHeader;
    // A pipe is written as libsndfile writes one, which it knows from its
    // descriptor: nothing seeks back to a header there.
    if (Seekable(fd)) {
        checked = std::make_unique<CheckedOutput>(CheckedOutput{fd});
        SF_VIRTUAL_IO io{CheckedOutput::Length, CheckedOutput::Seek, CheckedOutput::Read, CheckedOutput::Write,
                         CheckedOutput::Tell};
        file = sf_open_virtual(&io, SFM_WRITE, &info, checked.get());
    } else {
        const int own = dup(fd);
        if (own < 0) throw HostError("cannot write " + name + ": " + std::strerror(errno));
        if ((format.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) {
            file = OpenStreamedWav(own, info);
            wavHeader = PendingWavHeader{own, {}};
        } else {
            file = OpenOwningDescriptor(own, SFM_WRITE, info);
        }
    }
    if (file == nullptr) {
        const int error = checked ? checked->error : 0;
        throw HostError("cannot write " + name + ": " + (error != 0 ? SystemReason(error) : sf_strerror(nullptr)));
    }
    SoundFile sound(file, info, name);
    sound.output_ = std::move(checked);
    sound.wavHeader_ = std::move(wavHeader);
    // Integer formats would otherwise wrap round, and the effect can exceed full scale.
    sound.clips_ = !IsFloatingPoint(info.format);
    if (sound.clips_) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return sound;
}

namespace {

constexpr int kTags[] = {SF_STR_TITLE,   SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST,      SF_STR_COMMENT,
                         SF_STR_DATE,    SF_STR_ALBUM,     SF_STR_LICENSE,  SF_STR_TRACKNUMBER, SF_STR_GENRE};

// An encoder control's range at the output's rate and channels, in the
// control's units, as libsndfile maps its compression level (0: the most
// bits, 1: the fewest) onto it.
struct EncoderRange {
    EncoderControl control;
    double least, most;
    bool moreCompresses;  // a higher value takes fewer bits
    std::string_view unit;
};

std::optional<EncoderRange> RangeOf(const SF_INFO& output) {
    const int major = output.format & SF_FORMAT_TYPEMASK, subtype = output.format & SF_FORMAT_SUBMASK;
    if (major == SF_FORMAT_MPEG) {
        const double most = output.samplerate >= 32000 ? 320 : output.samplerate >= 16000 ? 160 : 64;
        return EncoderRange{EncoderControl::kBitrate, most == 320 ? 32.0 : 8.0, most, false, " kb/s"};
    }
    if (subtype == SF_FORMAT_OPUS)
        return EncoderRange{EncoderControl::kBitrate, 6.0 * output.channels, 256.0 * output.channels, false, " kb/s"};
    if (subtype == SF_FORMAT_VORBIS) return EncoderRange{EncoderControl::kQuality, 0, 10, false, ""};
    if (major == SF_FORMAT_FLAC) return EncoderRange{EncoderControl::kCompression, 0, 8, true, ""};
    return std::nullopt;
}

std::string Number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

EncoderSetting DefaultEncoderSetting(const FileType& type) {
    switch (type.control) {
        case EncoderControl::kBitrate:
            return {type.control, type.subtype == SF_FORMAT_OPUS ? 96.0 : 128.0};
        case EncoderControl::kQuality:
            return {type.control, 4.0};
        case EncoderControl::kCompression:
            return {type.control, 5.0};
        case EncoderControl::kNone:
            break;
    }
    return {};
}

void CheckEncoderSetting(const SF_INFO& output, const EncoderSetting& setting, const std::string& option) {
    const FileType* type = FileTypeOfFormat(output.format);
    const std::string typeName =
        type != nullptr ? std::string(type->name) : TypeName(output.format & SF_FORMAT_TYPEMASK);
    const std::optional<EncoderRange> range = RangeOf(output);
    if (!range || range->control != setting.control)
        throw UsageError(option + " does not apply to " + typeName + " output");
    if (setting.value < range->least || setting.value > range->most)
        throw UsageError(option + " for " + ChannelWords(output.channels) + " " + typeName + " at " +
                         std::to_string(output.samplerate) + " Hz takes " + Number(range->least) + " to " +
                         Number(range->most) + std::string(range->unit) + ", not " + Number(setting.value));
}

void SoundFile::CopyTags(const SoundFile& from) {
    // A type that holds no such tag refuses it, which leaves the file as it was.
    for (const int tag : kTags) {
        const char* text = sf_get_string(from.file_.get(), tag);
        if (text == nullptr) continue;
        if (wavHeader_)
            wavHeader_->tags.push_back({tag, text});
        else
            sf_set_string(file_.get(), tag, text);
    }
}

void SoundFile::SetEncoder(const EncoderSetting& setting) {
    const std::optional<EncoderRange> range = RangeOf(info_);
    if (!range || range->control != setting.control) return;
    // A reader counts the frames of a constant bitrate without the header
    // that only a seekable file gets.
    if ((info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(file_.get(), SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    }
    const double share = (setting.value - range->least) / (range->most - range->least);
    double level = std::clamp(range->moreCompresses ? share : 1.0 - share, 0.0, 1.0);
    // Its answer is no guide: the MP3 encoder takes the fewest bits and
    // still answers false. The range above keeps the level within 0 to 1.
    sf_command(file_.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
}

namespace {

bool BeyondFullScale(float sample) { return std::fabs(sample) > 1.0f; }

// In four lanes, which the compiler keeps in one vector register at -O2 (more
// lanes go through memory): the count then costs the write path next to
// nothing.
uint64_t CountBeyondFullScale(const float* given, std::size_t count) {
    constexpr std::size_t kLanes = 4;
    uint32_t lanes[kLanes] = {};  // a block holds far fewer than 2^32 samples a lane
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k) lanes[k] += BeyondFullScale(given[i + k]) ? 1u : 0u;
    uint64_t beyond = 0;
    for (; i < count; ++i) beyond += BeyondFullScale(given[i]) ? 1u : 0u;
    for (const uint32_t lane : lanes) beyond += lane;
    return beyond;
}

}  // namespace

// The peak is looked for only in blocks that clipped: it is reported only
// when some did, and then it lies in one of them.
void Clipping::Add(const float* given, std::size_t count) noexcept {
    const uint64_t beyond = CountBeyondFullScale(given, count);
    if (beyond == 0) return;
    samples += beyond;
    for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(given[i]));
}

sf_count_t SoundFile::ReadFrames(float* interleaved, sf_count_t frames) noexcept {
    return sf_readf_float(file_.get(), interleaved, frames);
}

void SoundFile::ThrowIfReadFailed() const {
    if (sf_error(file_.get()) != SF_ERR_NO_ERROR)
        throw HostError("cannot read " + name_ + ": " + sf_strerror(file_.get()));
}

// The system's reason, where a write failed, else libsndfile's: asked for
// only when needed, since libsndfile prints a line of its own when it has
// none.
template <typename LibraryReason>
std::string SoundFile::WriteFailure(LibraryReason libraryReason) const {
    if (output_ && output_->error != 0) return SystemReason(output_->error);
    return libraryReason();
}

void SoundFile::WritePendingHeader() {
    if (!wavHeader_) return;
    const std::string header = StreamedWavHeader(info_.channels, info_.samplerate, info_.format & SF_FORMAT_SUBMASK,
                                                 wavHeader_->tags);
    if (!WritesAll(wavHeader_->fd, header)) throw HostError("cannot write " + name_ + ": " + SystemReason(errno));
    wavHeader_.reset();
}

void SoundFile::WriteFrames(const float* interleaved, sf_count_t frames) {
    WritePendingHeader();
    if (clips_) clipping_.Add(interleaved, static_cast<std::size_t>(frames) * static_cast<std::size_t>(info_.channels));
    if (sf_writef_float(file_.get(), interleaved, frames) != frames || (output_ && output_->error != 0))
        throw HostError("cannot write " + name_ + ": " + WriteFailure([&] { return sf_strerror(file_.get()); }));
}

void SoundFile::Close() {
    WritePendingHeader();
    const int error = sf_close(file_.release());
    if (error != SF_ERR_NO_ERROR || (output_ && output_->error != 0))
        throw HostError("cannot finish " + name_ + ": " + WriteFailure([&] { return sf_error_number(error); }));
}
