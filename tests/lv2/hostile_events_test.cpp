// Whatever a host puts on the timeline port, the plug-in reads no byte past
// the sequence's size: each sequence here ends at a page the process may not
// read, so a read beyond it stops the test, with or without a sanitizer.
// An event that does not fit, or a position cut short, is ignored.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/time/time.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"

namespace {

// Bytes placed so that the last one is followed by an unreadable page.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        mapping_ = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping_ == MAP_FAILED || bytes.size() > page_ ||
            mprotect(static_cast<uint8_t*>(mapping_) + page_, page_, PROT_NONE) != 0)
            throw std::runtime_error("cannot map a guarded page");
        start_ = static_cast<uint8_t*>(mapping_) + page_ - bytes.size();
        std::memcpy(start_, bytes.data(), bytes.size());
    }
    ~GuardedBytes() { munmap(mapping_, 2 * page_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const LV2_Atom_Sequence* Sequence() const { return reinterpret_cast<const LV2_Atom_Sequence*>(start_); }

private:
    std::size_t page_;
    void* mapping_;
    uint8_t* start_;
};

// A sequence's bytes, written word by word.
class SequenceBytes {
public:
    explicit SequenceBytes(LV2_URID sequenceType) { Words({0, sequenceType, 0, 0}); }
    void Words(std::initializer_list<uint32_t> words) {
        for (const uint32_t word : words) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
            bytes_.insert(bytes_.end(), bytes, bytes + sizeof word);
        }
    }
    // The sequence's size is what follows its atom header, up to here,
    // less `cut` bytes.
    std::vector<uint8_t> Finished(uint32_t cut = 0) const {
        std::vector<uint8_t> bytes(bytes_.begin(), bytes_.end() - cut);
        const auto size = static_cast<uint32_t>(bytes.size() - sizeof(LV2_Atom));
        std::memcpy(bytes.data(), &size, sizeof size);
        return bytes;
    }

private:
    std::vector<uint8_t> bytes_;
};

struct HostileCase {
    const char* name;
    // Appends the events, and says how many bytes of the end to leave out.
    uint32_t (*write)(SequenceBytes& bytes, Lv2Instance& instance);
};

uint32_t Urid(Lv2Instance& instance, const char* uri) { return instance.Urid(uri); }

const HostileCase kCases[] = {
    {"an object of size 0 as the last event",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 0, Urid(i, LV2_ATOM__Object)});
         return 0u;
     }},
    {"a blank object of size 0 as the last event",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 0, Urid(i, LV2_ATOM__Blank)});
         return 0u;
     }},
    {"an object that claims more than the sequence holds",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 64, Urid(i, LV2_ATOM__Object), 0, Urid(i, LV2_TIME__Position)});
         return 0u;
     }},
    {"a position whose property is cut after its key",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 12, Urid(i, LV2_ATOM__Object), 0, Urid(i, LV2_TIME__Position), Urid(i, LV2_TIME__frame)});
         return 0u;
     }},
    {"a frame of size 0 at the end",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 24, Urid(i, LV2_ATOM__Object), 0, Urid(i, LV2_TIME__Position), Urid(i, LV2_TIME__frame), 0,
                  0, Urid(i, LV2_ATOM__Long)});
         return 0u;
     }},
    {"a speed of size 0 at the end",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 24, Urid(i, LV2_ATOM__Object), 0, Urid(i, LV2_TIME__Position), Urid(i, LV2_TIME__speed), 0,
                  0, Urid(i, LV2_ATOM__Float)});
         return 0u;
     }},
    {"an event header cut short",
     [](SequenceBytes& b, Lv2Instance& i) {
         b.Words({0, 0, 8, Urid(i, LV2_ATOM__Object)});
         return 4u;
     }},
    {"a sequence shorter than its own body header",
     [](SequenceBytes&, Lv2Instance&) { return 4u; }},
};

TEST(Lv2HostileEvents, ReadNothingPastTheSequence) {
    const Lv2Module module;
    const Sound input = Noise(2, 48000, 1024, 0.9f);
    const std::vector<float> kernel = RunningTremolo(input, kDefaultPreset);
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Lv2Instance instance(module, kPluginVariants[1], 48000, true);
        SequenceBytes bytes(instance.Urid(LV2_ATOM__Sequence));
        const uint32_t cut = c.write(bytes, instance);
        const GuardedBytes guarded(bytes.Finished(cut));
        instance.ConnectTimeline(guarded.Sequence());
        EXPECT_TRUE(SameSamples(instance.Process(input, std::vector<uint32_t>{256}), kernel));
    }
}

}  // namespace
