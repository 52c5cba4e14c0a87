// Sound files through libsndfile; samples always cross as 32-bit float.
#pragma once

#include <sndfile.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The file types an output can be written as, chosen by --format or by the
// output's extension.
struct FileType {
    std::string_view name;        // --format's value, in any case
    std::string_view extensions;  // lower case, separated by spaces
    int majorFormat;
    int subtype;   // 0: the input's sample format where the type holds it, else 24-bit PCM
    // libsndfile writes it without seeking back, so to a pipe, and reads
    // back all it wrote (its FLAC and MP3 on a pipe it does not)
    bool streams;
};
inline constexpr std::array<FileType, 8> kOutputFileTypes{{
    {"wav", "wav", SF_FORMAT_WAV, 0, false},
    {"w64", "w64", SF_FORMAT_W64, 0, false},
    {"aiff", "aiff aif", SF_FORMAT_AIFF, 0, false},
    {"au", "au snd", SF_FORMAT_AU, 0, true},
    {"flac", "flac", SF_FORMAT_FLAC, 0, false},
    {"ogg", "ogg oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS, true},
    {"opus", "opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, true},
    {"mp3", "mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, false},
}};

// Null when no type the installed libsndfile writes has that name (in any case).
const FileType* FindFileType(std::string_view name);
// The type the path's extension names; null when it has none. Throws
// UsageError for an extension that names no type the host writes.
const FileType* FileTypeOfName(const std::string& path);
// The type an input of libsndfile's format keeps; null when none matches.
const FileType* FileTypeOfFormat(int format);

// "wav, w64, ... or mp3": the types the installed libsndfile writes.
std::string FileTypeNames();
// The same, of those that can be written to a pipe.
std::string StreamingFileTypeNames();

// The output keeps the input's file type unless another is asked for, and the
// input's sample format where the type can hold it; otherwise (a lossy
// codec into another type, for one) 24-bit PCM.
// Throws HostError when libsndfile cannot write the result.
SF_INFO OutputFormat(const SF_INFO& input, const FileType* type);

// What is kept of a pipe or FIFO as input, in MiB, unless the caller says:
// a stream that never ends fails there rather than once the temporary
// folder is full.
inline constexpr uint32_t kDefaultPipeLimitMiB = 4096;

class SoundFile {
public:
    // Throws HostError naming the path when the file cannot be read as sound.
    // "-" is standard input. A pipe or FIFO is first copied to an unnamed
    // temporary, up to pipeLimit bytes: libsndfile seeks in FLAC and others
    // as it reads.
    static SoundFile OpenForReading(const std::string& path, uint64_t pipeLimit = uint64_t{kDefaultPipeLimitMiB} << 20);
    // Writes through fd, which stays the caller's; integer sample formats clip
    // at full scale rather than wrap. `name` is for messages, which give the
    // system's reason when a write fails.
    static SoundFile OpenForWriting(int fd, const SF_INFO& format, const std::string& name);

    SoundFile(SoundFile&&) noexcept;
    ~SoundFile();

    const SF_INFO& info() const { return info_; }
    const std::string& name() const { return name_; }
    // The frames the header announces; empty when it does not know.
    std::optional<sf_count_t> AnnouncedFrames() const;
    // The header announces more audio than the file holds, or the audio
    // stops inside a frame.
    bool DataChunkCutShort() const { return dataChunkCutShort_; }
    // After reading to the end: it gave fewer frames than its header
    // announces, or DataChunkCutShort.
    bool CutShort(uint64_t framesRead) const;
    // "in.wav holds 22050 of the 44100 frames its header announces".
    std::string Shortfall(uint64_t framesHeld) const;
    int channels() const { return info_.channels; }

    // Frames read; fewer than asked at the end of the file or on a read error.
    sf_count_t ReadFrames(float* interleaved, sf_count_t frames) noexcept;
    // Throws HostError if a read has failed.
    void ThrowIfReadFailed() const;

    // Throws HostError unless every frame was written.
    void WriteFrames(const float* interleaved, sf_count_t frames);
    // Finishes the file (headers included); throws HostError on failure.
    void Close();

private:
    struct Closer {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };
    struct CheckedOutput;

    // The file is owned first: should copying the name fail, it is closed.
    SoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name);
    // Takes fd, which must seek.
    static SoundFile OpenDescriptor(int fd, const std::string& name);
    template <typename LibraryReason>
    std::string WriteFailure(LibraryReason libraryReason) const;

    // Outlives the file, which writes through it until closed.
    std::unique_ptr<CheckedOutput> output_;
    std::unique_ptr<SNDFILE, Closer> file_;
    SF_INFO info_;
    std::string name_;
    std::optional<sf_count_t> headerFrames_;  // the header's count, whatever the file's length
    bool dataChunkCutShort_ = false;
};
