// Sound files through libsndfile; samples always cross as 32-bit float.
#pragma once

#include <sndfile.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The file types an output can be asked for by name.
struct FileType {
    std::string_view name;
    int majorFormat;
};
inline constexpr std::array<FileType, 3> kOutputFileTypes{{
    {"wav", SF_FORMAT_WAV},
    {"flac", SF_FORMAT_FLAC},
    {"aiff", SF_FORMAT_AIFF},
}};

// Null when no output type has that name.
const FileType* FindFileType(std::string_view name);

// "wav, flac or aiff", for messages and usage.
std::string FileTypeNames();

// The output keeps the input's file type unless another is asked for, and the
// input's sample format where the type can hold it; otherwise 24-bit PCM.
// Throws HostError when libsndfile cannot write the result.
SF_INFO OutputFormat(const SF_INFO& input, std::optional<int> majorFormat);

class SoundFile {
public:
    // Throws HostError naming the path when the file cannot be read as sound.
    static SoundFile OpenForReading(const std::string& path);
    // Writes through fd, which stays the caller's; integer sample formats clip
    // at full scale rather than wrap. `name` is for messages.
    static SoundFile OpenForWriting(int fd, const SF_INFO& format, const std::string& name);

    const SF_INFO& info() const { return info_; }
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
    // The file is owned first: should copying the name fail, it is closed.
    SoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name);

    std::unique_ptr<SNDFILE, Closer> file_;
    SF_INFO info_;
    std::string name_;
};
