// Out of memory in the host's three preset saves and its audio path, run in
// this process: the N-th allocation fails, for every N from 1 until a run
// makes fewer than N. Each run either reports the failure and leaves the old
// file as it was (no output at all for audio), or succeeds and leaves the
// whole new file, byte for byte what a run without failures writes. The
// failing allocator serves the plug-in and the platform library too (this
// program's operator new is the one every library in the process calls),
// and pugixml through its allocation hook; the C library's malloc itself is
// not failed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/commands.h"
#include "host/plugin_library.h"
#include "tests/reliability/save_cases.h"

namespace {

namespace fs = std::filesystem;

// Allocations still to succeed before one fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failureMade{false};

bool FailThisAllocation() {
    if (allocationsBeforeFailure.load(std::memory_order_relaxed) < 0) return false;
    if (allocationsBeforeFailure.fetch_sub(1, std::memory_order_relaxed) != 0) return false;
    failureMade = true;
    return true;
}

void* Allocate(std::size_t bytes) noexcept { return FailThisAllocation() ? nullptr : std::malloc(bytes ? bytes : 1); }

}  // namespace

void* operator new(std::size_t bytes) {
    void* block = Allocate(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr long kMaxAllocations = 200000;

struct RunResult {
    bool reported = false;  // the command threw, as the host then exits 1
    bool failureMade = false;
};

// The command, with its N-th allocation failing (0: none).
RunResult RunFailingAt(const std::vector<std::string>& arguments, long failAt) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const Options options = ParseCommandLine(views);
    RunResult result;
    failureMade = false;
    allocationsBeforeFailure = failAt - 1;
    try {
        RunCommand(options);
    } catch (const std::exception&) {
        result.reported = true;
    }
    allocationsBeforeFailure = -1;
    result.failureMade = failureMade;
    return result;
}

// Everything the sweep needs to hold steady between runs: the plug-in stays
// loaded (its start-up is not what is swept), and pugixml allocates through
// the failing allocator.
class OutOfMemory : public testing::Test {
protected:
    static void SetUpTestSuite() {
        plugin = dlopen(DefaultPluginPath().c_str(), RTLD_NOW);
        pugi::set_memory_management_functions(Allocate, std::free);
    }
    static void TearDownTestSuite() {
        pugi::set_memory_management_functions(std::malloc, std::free);
        if (plugin) dlclose(plugin);
    }
    void SetUp() override { ASSERT_NE(plugin, nullptr) << dlerror(); }

    // Runs the sweep: before each run the folder is reset; after it the
    // file must be the old or the new one as the run reported.
    void Sweep(const char* name, const std::vector<std::string>& arguments, const fs::path& file,
               const std::function<void()>& reset) {
        reset();
        ASSERT_FALSE(RunFailingAt(arguments, 0).reported) << "the command fails without a failed allocation";
        const std::string newContent = ReadFileBytes(file);
        long failAt = 1, reported = 0;
        for (; failAt < kMaxAllocations; ++failAt) {
            reset();
            const std::optional<std::string> old = fs::exists(file) ? std::optional(ReadFileBytes(file)) : std::nullopt;
            const RunResult run = RunFailingAt(arguments, failAt);
            if (!run.failureMade) break;
            reported += run.reported;
            const std::optional<std::string> now = fs::exists(file) ? std::optional(ReadFileBytes(file)) : std::nullopt;
            if (run.reported) {
                ASSERT_EQ(now, old) << "allocation " << failAt << " failed: reported, but the file changed";
            } else {
                ASSERT_EQ(now, newContent) << "allocation " << failAt << " failed: success reported";
            }
            for (const std::string& entry : folder.Entries())
                ASSERT_FALSE(entry.starts_with('.')) << "allocation " << failAt << ": " << entry << " was left";
        }
        EXPECT_LT(failAt, kMaxAllocations);
        EXPECT_GT(reported, 0);
        std::cout << "out of memory, " << name << ": " << failAt - 1 << " allocations failed in turn, " << reported
                  << " reported\n";
    }

    const ScratchFolder folder;
    static inline void* plugin = nullptr;
};

TEST_F(OutOfMemory, APresetSaveReportsItAndKeepsTheOldFileOrWritesTheWholeNewOne) {
    for (const SaveCase& save : kSaveCases) {
        SCOPED_TRACE(save.name);
        const fs::path file = folder / save.file;
        Sweep(save.name, InScratch(folder, save.arguments), file, [&] { WriteFileBytes(file, save.oldContent); });
    }
}

TEST_F(OutOfMemory, ProcessingReportsItAndLeavesNoOutputOrWritesTheWholeOutput) {
    const fs::path input = folder / "in.wav", output = folder / "out.wav";
    fs::copy_file(TREMOLO_EXAMPLES_DIR "/test-signal.wav", input);
    Sweep("audio", {"process", input.string(), output.string(), "--preset", TREMOLO_EXAMPLES_DIR "/presets.ini",
                    "--section", "Deep stereo"},
          output, [&] { fs::remove(output); });
}

// The picture's data is taken before the run: an allocation that failed in
// the reading thread ended the host with std::terminate.
TEST_F(OutOfMemory, DrawingThePictureReportsItAndLeavesNoPictureOrWritesTheWholePicture) {
    const fs::path input = folder / "in.wav", output = folder / "out.wav", picture = folder / "plot.png";
    fs::copy_file(TREMOLO_EXAMPLES_DIR "/test-signal.wav", input);
    Sweep("picture", {"process", input.string(), output.string(), "--plot", picture.string()}, picture, [&] {
        fs::remove(output);
        fs::remove(picture);
    });
}

}  // namespace
