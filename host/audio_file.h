// Sound files through libsndfile; samples always cross as 32-bit float.
#pragma once

#include <sndfile.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/streamed_wav.h"

// What a lossy or compressing encoder takes from the command line.
enum class EncoderControl {
    kNone,
    kBitrate,      // --bitrate KBPS
    kQuality,      // --quality Q, from 0 to 10
    kCompression,  // --compression LEVEL, from 0 to 8
};

// The file types an output can be written as, chosen by --format or by the
// output's extension.
struct FileType {
    std::string_view name;        // --format's value, in any case
    std::string_view extensions;  // lower case, separated by spaces
    int majorFormat;
    int subtype;  // 0: the input's sample format where the type holds it, else 24-bit PCM
    // Written to a pipe, and read back whole: by libsndfile without seeking
    // back, or (WAV) with the unknown-length header that streaming tools write.
    bool streams;
    EncoderControl control = EncoderControl::kNone;
    std::span<const int> sampleRates = {};  // empty: any
};
inline constexpr int kOpusRates[] = {8000, 12000, 16000, 24000, 48000};
inline constexpr int kMpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
inline constexpr std::array<FileType, 17> kOutputFileTypes{{
    {"wav", "wav", SF_FORMAT_WAV, 0, true},
    {"w64", "w64", SF_FORMAT_W64, 0, false},
    {"rf64", "rf64", SF_FORMAT_RF64, 0, false},
    {"aiff", "aiff aif aifc", SF_FORMAT_AIFF, 0, false},
    {"caf", "caf", SF_FORMAT_CAF, 0, false},
    {"au", "au snd", SF_FORMAT_AU, 0, true},
    {"flac", "flac", SF_FORMAT_FLAC, 0, true, EncoderControl::kCompression},
    {"ogg", "ogg oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS, true, EncoderControl::kQuality},
    {"opus", "opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, true, EncoderControl::kBitrate, kOpusRates},
    // At a constant bitrate, which a reader can count the frames of without the
    // header that only a seekable file gets.
    {"mp3", "mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, true, EncoderControl::kBitrate, kMpegRates},
    {"ircam", "sf ircam", SF_FORMAT_IRCAM, 0, true},
    {"paf", "paf", SF_FORMAT_PAF, 0, true},
    {"pvf", "pvf", SF_FORMAT_PVF, 0, true},
    {"mat", "mat", SF_FORMAT_MAT5, 0, false},
    {"voc", "voc", SF_FORMAT_VOC, 0, false},
    {"avr", "avr", SF_FORMAT_AVR, 0, false},
    {"nist", "nist sph", SF_FORMAT_NIST, 0, false},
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
// Also throws when the type cannot hold the input's sample rate, naming the
// types that can.
SF_INFO OutputFormat(const SF_INFO& input, const FileType* type);

// A value for the output type's encoder control.
struct EncoderSetting {
    EncoderControl control = EncoderControl::kNone;
    double value = 0.0;
};
// What the type's encoder is given unless the command line says:
// 128 kb/s MP3 at a constant bitrate, 96 kb/s Opus, Vorbis quality 4, FLAC
// level 5.
EncoderSetting DefaultEncoderSetting(const FileType& type);
// Throws UsageError when the output's type has no such control, or the value
// is beyond what it takes at the output's rate and channels.
void CheckEncoderSetting(const SF_INFO& output, const EncoderSetting& setting, const std::string& option);

// The samples an integer output clipped at full scale, and the largest
// magnitude it was given.
struct Clipping {
    uint64_t samples = 0;
    float peak = 0.0f;
    void Add(const float* samples, std::size_t count) noexcept;
};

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

    // Before the first frame is written: the input's tags (title, artist,
    // ...) that the output's type holds, and the encoder's setting.
    void CopyTags(const SoundFile& from);
    void SetEncoder(const EncoderSetting& setting);

    // Throws HostError unless every frame was written.
    void WriteFrames(const float* interleaved, sf_count_t frames);
    // Of an integer output; none for a float one.
    const Clipping& clipping() const { return clipping_; }
    // Finishes the file (headers included); throws HostError on failure.
    void Close();

private:
    struct Closer {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };
    struct CheckedOutput;
    // A WAV into a pipe: the descriptor libsndfile writes the samples to, and
    // the tags for the header that goes before them.
    struct PendingWavHeader {
        int fd;
        std::vector<WavTag> tags;
    };
    void WritePendingHeader();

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
    std::optional<PendingWavHeader> wavHeader_;  // until the first samples
    bool clips_ = false;                         // an integer output
    Clipping clipping_;
};
