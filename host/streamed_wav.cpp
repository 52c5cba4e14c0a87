/*
 * Builds in memory the bytes that go before the samples of a streamed WAV: the start through the
 * format chunk, a LIST chunk if tags were kept, then the header of the data chunk. Packed structs
 * are appended to one string in file order, so the order of the appends is the layout. Both public
 * functions go through the same format table, so the header announces the very subtype that
 * StreamedWavSubtype returns.
 */
#include "host/streamed_wav.h"

#include <sndfile.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Laid out as the file holds them, little-endian: the file's start to the
// end of its format chunk, then any chunk's header (LIST, its INFO entries,
// data).
#pragma pack(push, 1)
struct WavStreamStart {
    char riff[4];
    uint32_t riffSize;
    char wave[4];
    char fmt[4];
    uint32_t fmtSize;
    uint16_t formatTag;
    uint16_t channels;
    uint32_t sampleRate;
    uint32_t byteRate;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};
struct ChunkHeader {
    char id[4];
    uint32_t size;
};
#pragma pack(pop)
// 12 bytes up to "WAVE", 8 of chunk header and 16 of format fields; any padding would shift all
// that follows.
static_assert(sizeof(WavStreamStart) == 36);
static_assert(sizeof(ChunkHeader) == 8);
static_assert(std::endian::native == std::endian::little, "the header is copied out as it lies in memory");

template <typename Layout>
void Append(std::string& bytes, const Layout& layout) {
    bytes.append(reinterpret_cast<const char*>(&layout), sizeof layout);
}

// The array of five takes a four-letter literal with its zero byte, which is not copied.
void AppendChunkHeader(std::string& bytes, const char (&id)[5], uint32_t size) {
    ChunkHeader header{};
    std::memcpy(header.id, id, 4);
    header.size = size;
    Append(bytes, header);
}

// The INFO entries libsndfile reads back as its strings.
struct InfoEntry {
    int id;
    char name[5];
};
constexpr InfoEntry kInfoEntries[] = {
    {SF_STR_TITLE, "INAM"},   {SF_STR_COPYRIGHT, "ICOP"}, {SF_STR_SOFTWARE, "ISFT"},
    {SF_STR_ARTIST, "IART"},  {SF_STR_COMMENT, "ICMT"},   {SF_STR_DATE, "ICRD"},
    {SF_STR_ALBUM, "IPRD"},   {SF_STR_TRACKNUMBER, "ITRK"}, {SF_STR_GENRE, "IGNR"},
};

// "INFO" and an entry per tag the list holds, each text ending in a zero
// byte and padded to an even length; empty when none is held.
std::string InfoList(std::span<const WavTag> tags) {
    std::string entries;
    for (const WavTag& tag : tags)
        for (const InfoEntry& entry : kInfoEntries) {
            // A tag whose id has no row adds nothing; two tags of one id give two entries.
            if (entry.id != tag.id) continue;
            // The size counts the zero byte but not the padding: "ab" gives size 3 and one pad
            // byte, "abc" gives 4 and none.
            const auto size = static_cast<uint32_t>(tag.text.size() + 1);
            AppendChunkHeader(entries, entry.name, size);
            entries.append(tag.text).push_back('\0');
            if (size % 2 != 0) entries.push_back('\0');
        }
    return entries.empty() ? entries : "INFO" + entries;
}

constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
constexpr uint16_t kPcmTag = 1, kFloatTag = 3;
constexpr uint32_t kFmtBytes = 16;

struct SampleLayout {
    int subtype;
    uint16_t tag;
    uint16_t bits;
};
constexpr SampleLayout kLayouts[] = {
    {SF_FORMAT_PCM_U8, kPcmTag, 8},   {SF_FORMAT_PCM_16, kPcmTag, 16}, {SF_FORMAT_PCM_24, kPcmTag, 24},
    {SF_FORMAT_PCM_32, kPcmTag, 32},  {SF_FORMAT_FLOAT, kFloatTag, 32}, {SF_FORMAT_DOUBLE, kFloatTag, 64},
};

const SampleLayout* LayoutOf(int subtype) {
    for (const SampleLayout& layout : kLayouts)
        if (layout.subtype == subtype) return &layout;
    return nullptr;
}

}  // namespace

int StreamedWavSubtype(int subtype) { return LayoutOf(subtype) != nullptr ? subtype : SF_FORMAT_PCM_24; }

std::string StreamedWavHeader(int channels, int sampleRate, int subtype, std::span<const WavTag> tags) {
    // Never null: a subtype without a row has become 24-bit PCM, which has one.
    const SampleLayout& layout = *LayoutOf(StreamedWavSubtype(subtype));
    // Bytes per frame over all channels: 24-bit stereo gives 2 * 24 / 8 = 6, and at 48000 Hz a
    // byte rate of 288000.
    const auto blockAlign = static_cast<uint16_t>(channels * layout.bits / 8);
    WavStreamStart header{};
    std::memcpy(header.riff, "RIFF", 4);
    header.riffSize = kUnknownSize;
    std::memcpy(header.wave, "WAVE", 4);
    std::memcpy(header.fmt, "fmt ", 4);
    header.fmtSize = kFmtBytes;
    header.formatTag = layout.tag;
    header.channels = static_cast<uint16_t>(channels);
    header.sampleRate = static_cast<uint32_t>(sampleRate);
    header.byteRate = static_cast<uint32_t>(sampleRate) * blockAlign;
    header.blockAlign = blockAlign;
    header.bitsPerSample = layout.bits;
    std::string bytes;
    Append(bytes, header);
    const std::string info = InfoList(tags);
    if (!info.empty()) {
        // Unlike the RIFF and data sizes this one is real, since a reader needs it to step over
        // the tags to the data chunk. It is even, as every entry was padded, so no pad byte
        // follows.
        AppendChunkHeader(bytes, "LIST", static_cast<uint32_t>(info.size()));
        bytes += info;
    }
    AppendChunkHeader(bytes, "data", kUnknownSize);
    return bytes;
}
