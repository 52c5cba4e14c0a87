#include "host/header_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// W64: libsndfile takes the audio to the end of the file, whatever the header
// says, and notes the header's size in its log on the line of the size field:
// "riff : 529304 (should be 264652)". The same note for the data chunks of
// other types: "data" (WAV), "SSND" (AIFF), "Data Size" (AU). A size above
// what the file holds is a cut; one below is trailing bytes, and 2^32 - 1 a
// streaming writer's "unknown".
constexpr std::array<std::string_view, 6> kSizeFields{"data", "SSND", "Data Size", "riff", "RIFF", "FORM"};

bool SizeLineShowsCut(std::string_view line) {
    constexpr unsigned long long kUnknownLength = 0xFFFFFFFFull;
    constexpr std::string_view kShouldBe = "(should be ";
    const std::size_t colon = line.find(" : ");
    const std::size_t note = line.find(kShouldBe);
    if (colon == std::string_view::npos || note == std::string_view::npos) return false;
    const std::string_view name = line.substr(0, line.find_last_not_of(' ', colon) + 1);
    if (std::find(kSizeFields.begin(), kSizeFields.end(), name) == kSizeFields.end()) return false;
    const std::string text(line);
    const unsigned long long given = std::strtoull(text.c_str() + colon + 3, nullptr, 10);
    const unsigned long long held = std::strtoull(text.c_str() + note + kShouldBe.size(), nullptr, 10);
    return given > held && given != kUnknownLength;
}

bool LogShowsDataCutShort(SNDFILE* file) {
    char log[16384] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    const std::string_view text(log);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && SizeLineShowsCut(line.substr(first))) return true;
        start = end + 1;
    }
    return false;
}

// The file read through libsndfile's virtual I/O as if it were `length`
// bytes long: reads past its real end give nothing, and nothing past
// `length` is read. A parser that reads on to the end of the file (W64's
// does, chunk by chunk) would walk the whole imagined length, finding
// nothing: after a few empty reads the view is at its end, and a seek past
// the real end goes there.
struct LengthenedView {
    static constexpr int kEmptyReadsBeforeTheEnd = 16;

    int fd;
    sf_count_t length;
    sf_count_t position = 0;
    int emptyReads = 0;
    sf_count_t realEnd = SF_COUNT_MAX;  // known from the first empty read

    static LengthenedView& Of(void* view) { return *static_cast<LengthenedView*>(view); }
    static sf_count_t Length(void* view) { return Of(view).length; }
    static sf_count_t Seek(sf_count_t offset, int whence, void* view) {
        LengthenedView& self = Of(view);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self.position : self.length;
        sf_count_t target = 0;
        if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;  // sizes from the file's bytes
        const bool walking = self.emptyReads >= kEmptyReadsBeforeTheEnd && target >= self.realEnd;
        return self.position = walking ? self.length : target;
    }
    static sf_count_t Read(void* bytes, sf_count_t count, void* view) {
        LengthenedView& self = Of(view);
        count = std::min(count, self.length - self.position);
        const ssize_t got = count > 0 ? pread(self.fd, bytes, static_cast<std::size_t>(count), self.position) : 0;
        if (got <= 0) {
            self.realEnd = std::min(self.realEnd, self.position);
            if (++self.emptyReads >= kEmptyReadsBeforeTheEnd) self.position = self.length;
            return 0;
        }
        self.position += got;
        return got;
    }
    static sf_count_t Tell(void* view) { return Of(view).position; }
};

// The frames libsndfile reports for the file were it `length` bytes long;
// empty when it then cannot read it.
std::optional<sf_count_t> FramesAtLength(int fd, sf_count_t length) {
    LengthenedView view{fd, length};
    SF_VIRTUAL_IO io{LengthenedView::Length, LengthenedView::Seek, LengthenedView::Read, nullptr, LengthenedView::Tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &view);
    if (file == nullptr) return std::nullopt;
    sf_close(file);
    return info.frames;
}

// A streaming writer of a type whose sizes are 32-bit gives 2^32 - 1 for the
// length it cannot know: the count then needs a file just that long, past
// a header of up to 1 MiB, to the last block of up to 64 KiB.
bool CountsToTheUnknownLength(int fd, sf_count_t count) {
    constexpr sf_count_t kUnknownLength = 0xFFFFFFFF, kLongestHeader = 1 << 20, kLongestBlock = 1 << 16;
    const std::optional<sf_count_t> below = FramesAtLength(fd, kUnknownLength - kLongestBlock);
    const std::optional<sf_count_t> past = FramesAtLength(fd, kUnknownLength + kLongestHeader);
    return below && past && *below < count && *past == count;
}

// libsndfile reports no more frames than the file holds, and as many as the
// header announces once the file seems long enough for them: the count from
// two lengths far beyond any header's is the header's own. A header that
// gives no length (the audio runs to the end of the file) gives counts that
// grow with the length.
std::optional<sf_count_t> FramesTheHeaderAnnounces(int fd, sf_count_t held) {
    constexpr sf_count_t kFarBeyond = sf_count_t{1} << 50;
    const std::optional<sf_count_t> once = FramesAtLength(fd, kFarBeyond);
    if (!once || *once < 0 || *once == SF_COUNT_MAX || once != FramesAtLength(fd, 2 * kFarBeyond))
        return std::nullopt;
    if (*once > held && CountsToTheUnknownLength(fd, *once)) return std::nullopt;
    return once;
}

// Bytes per sample of a sample format that stores every frame alike; 0 for
// the codecs that pack frames into blocks.
int BytesPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
        case SF_FORMAT_DPCM_8:
            return 1;
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_DPCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4;
        case SF_FORMAT_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// Its audio stops inside a frame: a few bytes more would complete just one
// (a type that packs the format into blocks, as PAF does 24-bit, would
// complete a block).
bool EndsInsideAFrame(int fd, sf_count_t length, const SF_INFO& info) {
    const int frameBytes = BytesPerSample(info.format) * info.channels;
    if (frameBytes < 2) return false;
    const std::optional<sf_count_t> completed = FramesAtLength(fd, length + frameBytes - 1);
    return completed && *completed - info.frames == 1;  // info.frames may be SF_COUNT_MAX, "unknown"
}

}  // namespace

HeaderCheck CheckAgainstHeader(int fd, SNDFILE* file, const SF_INFO& info) {
    HeaderCheck check{std::nullopt, LogShowsDataCutShort(file)};
    // An MPEG stream has no header that gives its length, and read without
    // a name it would send libsndfile to look for a resource fork.
    struct stat status {};
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || fstat(fd, &status) != 0) return check;
    check.announcedFrames = FramesTheHeaderAnnounces(fd, info.frames);
    const bool announcesMore = check.announcedFrames && *check.announcedFrames > info.frames;
    check.cutShort = check.cutShort || announcesMore || EndsInsideAFrame(fd, status.st_size, info);
    return check;
}
