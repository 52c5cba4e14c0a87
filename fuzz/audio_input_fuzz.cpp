// Any bytes as the host's audio input: opened and read to the end as
// process reads it, or refused with a HostError, never anything else. No
// read gives more frames than asked, and an input the host accepts as
// complete gave every frame its header announces.
//
// Input: the file's bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/require.h"
#include "host/audio_file.h"
#include "host/host_error.h"
#include "host/host_messages.h"

namespace {

constexpr sf_count_t kBlockFrames = 512;
constexpr int kMaxChannels = 64;  // more would make the block itself the allocation under test

// The bytes behind a path that open() takes, without touching the disk.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("audio-input", MFD_CLOEXEC)) {
        Require(fd_ >= 0);
        for (size_t done = 0; done < size;) {
            const ssize_t written = write(fd_, data + done, size - done);
            Require(written > 0);
            done += static_cast<size_t>(written);
        }
    }
    ~MemoryFile() { close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

void ReadToTheEnd(SoundFile& input) {
    if (input.channels() < 1 || input.channels() > kMaxChannels) return;
    std::vector<float> block(static_cast<size_t>(kBlockFrames * input.channels()));
    uint64_t framesRead = 0;
    for (sf_count_t read; (read = input.ReadFrames(block.data(), kBlockFrames)) > 0;) {
        Require(read <= kBlockFrames);
        framesRead += static_cast<uint64_t>(read);
    }
    const std::optional<sf_count_t> announced = input.AnnouncedFrames();
    if (!input.CutShort(framesRead) && announced) Require(framesRead >= static_cast<uint64_t>(*announced));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile file(data, size);
    const LibraryMessagesSilenced silenced;  // the decoders' notes would drown the fuzzer's own
    try {
        SoundFile input = SoundFile::OpenForReading(file.path());
        ReadToTheEnd(input);
        input.ThrowIfReadFailed();
    } catch (const HostError&) {
        // the refusal a user sees
    }
    return 0;
}
