// The CLAP plug-ins' window in a host of our own, embedded in a window of
// the host's on an X server of the test's: its size at the host's scales,
// drawn at each, resized within its limits; and opened and closed many
// times while audio runs, which must leave no trace in the process, on the
// server or in the sound. Screenshots stay in the build tree.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dpf/window_geometry.h"
#include "tests/dpf/clap_host.h"
#include "tests/dpf/daw_reference.h"
#include "tests/dpf/private_display.h"
#include "tests/host/host_runner.h"

// Last: its macros (None, Bool) would rename the others' names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#ifdef __SANITIZE_ADDRESS__
// What the libraries below the window keep after it closes, and none of
// ours: the font configuration that the first text reads, held for the
// process; the 32 bytes that cairo keeps of each X connection that a
// picture was painted onto (the window's one paint a frame). Both found
// with whole stacks, which the libraries' frames give only when walked
// without frame pointers. The framework's CLAP wrapper frees the queue of
// the window's changes, which it allocates with malloc, with delete[]: the
// same free() in the C++ library here, yet a mismatch to the sanitizer,
// whose check of it stays on in every other test.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:cairo_paint\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:alloc_dealloc_mismatch=0"; }
#endif

// Found by the checks' messages beside the type.
std::ostream& operator<<(std::ostream& out, const WindowSize& size) {
    return out << size.width << "x" << size.height;
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Large enough for the window at 200 %.
constexpr const char* kScreen = "2560x1600x24";
constexpr unsigned kParentWidth = 2400, kParentHeight = 1560;
constexpr unsigned long kParentColour = 0xff00ff;  // a colour the window never draws
// The window's face, as it paints it first.
constexpr unsigned long kFaceColour = 0xecebe6;

// The window's size at 100 % from its geometry: the template's frames of
// the variant's channels, the processor's strip and the picture right
// below them, and a margin of two units at the bottom.
WindowSize NaturalSize(int channels) {
    namespace ui = tremolo::ui;
    const auto frame = [](uint16_t id) {
        return *std::find_if(ui::kSettingsControls.begin(), ui::kSettingsControls.end(),
                             [id](const ui::ControlRow& row) { return row.id == id; });
    };
    // The mono window has neither the right channel nor the lock's frame.
    const ui::ControlRow& right = frame(channels == 2 ? ui::kRightFrame : ui::kLeftFrame);
    const ui::ControlRow& bottom = frame(channels == 2 ? ui::kBottomFrame : ui::kLeftFrame);
    const double widthUnits = right.x + right.cx;
    const double heightUnits = tremolo::dpf::kPictureBottom - (tremolo::dpf::kStripTop - (bottom.y + bottom.cy)) + 2;
    return {static_cast<uint32_t>(std::lround(widthUnits * tremolo::dpf::kPixelsPerUnitX)),
            static_cast<uint32_t>(std::lround(heightUnits * tremolo::dpf::kPixelsPerUnitY))};
}

WindowSize Scaled(WindowSize size, double scale) {
    return {static_cast<uint32_t>(std::lround(size.width * scale)),
            static_cast<uint32_t>(std::lround(size.height * scale))};
}

// A picture in grey levels 0 to 255.
struct Grey {
    int width = 0, height = 0;
    std::vector<float> level;
    float At(int x, int y) const { return level[static_cast<std::size_t>(y) * width + x]; }
};

// Weighted by itself, the mean jump between neighbours across and down: an
// edge drawn in one step counts with its whole contrast, the same edge
// spread over two pixels, as an upscaled bitmap has it, with half.
double EdgeSharpness(const Grey& image) {
    double squares = 0, sizes = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (x + dx >= image.width || y + dy >= image.height) continue;
                const double jump = std::abs(image.At(x + dx, y + dy) - image.At(x, y));
                squares += jump * jump;
                sizes += jump;
            }
        }
    return sizes > 0 ? squares / sizes : 0;
}

// The jumps between neighbours by the place of the left (upper) one modulo
// `period`, the least of those sums as a share of their mean, across and
// down. A bitmap enlarged by repeating pixels has none at some places
// (every second one at 200 %, every third at 150 %).
double LeastPhaseShare(const Grey& image, int period) {
    double least = 1;
    for (const bool across : {true, false}) {
        std::vector<double> sums(period);
        for (int y = 0; y + (across ? 0 : 1) < image.height; ++y)
            for (int x = 0; x + (across ? 1 : 0) < image.width; ++x)
                sums[(across ? x : y) % period] += std::abs(image.At(x + across, y + !across) - image.At(x, y));
        double total = 0;
        for (const double sum : sums) total += sum;
        if (total > 0) least = std::min(least, *std::min_element(sums.begin(), sums.end()) / (total / period));
    }
    return least;
}

// A bitmap enlarged as a host or compositor would do it without the
// plug-in's help: by repeating pixels, or interpolating between them.
Grey Enlarged(const Grey& image, double scale, bool interpolated) {
    Grey out{static_cast<int>(std::lround(image.width * scale)), static_cast<int>(std::lround(image.height * scale)),
             {}};
    out.level.resize(static_cast<std::size_t>(out.width) * out.height);
    const auto source = [scale](int at, int size) { return std::clamp((at + 0.5) / scale - 0.5, 0.0, size - 1.0); };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float& level = out.level[static_cast<std::size_t>(y) * out.width + x];
            if (!interpolated) {
                level = image.At(std::min(static_cast<int>(x / scale), image.width - 1),
                                 std::min(static_cast<int>(y / scale), image.height - 1));
                continue;
            }
            const double sx = source(x, image.width), sy = source(y, image.height);
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
            const double fx = sx - x0, fy = sy - y0;
            level = static_cast<float>((image.At(x0, y0) * (1 - fx) + image.At(x1, y0) * fx) * (1 - fy) +
                                       (image.At(x0, y1) * (1 - fx) + image.At(x1, y1) * fx) * fy);
        }
    return out;
}

// The mean difference in grey levels from `natural` of `image` reduced to
// its size, each pixel the mean of those whose centres fall in it: small
// when both show the same window, whatever its resolution.
double MeanDifferenceAtNaturalSize(const Grey& image, const Grey& natural) {
    std::vector<double> sums(natural.level.size()), counts(natural.level.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int nx = std::min(natural.width - 1, (x * natural.width + natural.width / 2) / image.width);
            const int ny = std::min(natural.height - 1, (y * natural.height + natural.height / 2) / image.height);
            sums[static_cast<std::size_t>(ny) * natural.width + nx] += image.At(x, y);
            counts[static_cast<std::size_t>(ny) * natural.width + nx] += 1;
        }
    double difference = 0;
    for (std::size_t i = 0; i < sums.size(); ++i)
        difference += std::abs((counts[i] > 0 ? sums[i] / counts[i] : 0) - natural.level[i]);
    return difference / static_cast<double>(sums.size());
}

// What the process holds: its resident memory and its heap's bytes in use
// (the latter not under the address sanitizer, whose allocator and
// quarantine keep freed memory on purpose), and its open descriptors.
struct ProcessUse {
    long residentKib = 0;
    long heapBytes = 0;
    long descriptors = 0;
};

ProcessUse ProcessNow() {
    ProcessUse use;
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    use.residentKib = resident * (sysconf(_SC_PAGESIZE) / 1024);
    const struct mallinfo2 heap = mallinfo2();
    use.heapBytes = static_cast<long>(heap.uordblks + heap.hblkhd);
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++use.descriptors;
    return use;
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool kMemoryIsTheSanitizers = true;
#else
constexpr bool kMemoryIsTheSanitizers = false;
#endif

// What all clients of the display hold there, by kind (windows, pixmaps,
// graphics contexts, ...), and how many clients there are.
std::map<std::string, long> ServerResources(::Display* x) {
    std::map<std::string, long> counts;
    int clientCount = 0;
    XResClient* clients = nullptr;
    if (XResQueryClients(x, &clientCount, &clients) == 0) return counts;
    counts["clients"] = clientCount;
    for (int c = 0; c < clientCount; ++c) {
        int kinds = 0;
        XResType* types = nullptr;
        if (XResQueryClientResources(x, clients[c].resource_base, &kinds, &types) == 0) continue;
        for (int k = 0; k < kinds; ++k) {
            char* name = XGetAtomName(x, types[k].resource_type);
            counts[name != nullptr ? name : "?"] += types[k].count;
            XFree(name);
        }
        XFree(types);
    }
    XFree(clients);
    return counts;
}

std::string Listed(const std::map<std::string, long>& counts) {
    std::string text;
    for (const auto& [kind, count] : counts) text += kind + " " + std::to_string(count) + ", ";
    return text;
}

// Xlib's default ends the process on an error; the test counts them. The
// handler is the process's, the plug-in's connection's too.
std::atomic<int> xErrors{0};
int CountXError(::Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// A host's audio thread: a block every period, on the clock, of an input
// that repeats, through the plug-in with the transport rolling, until told
// to stop; how late each call started and how long it took.
class AudioThread {
public:
    static constexpr uint32_t kBlock = 256;
    static constexpr std::size_t kInputBlocks = 64;

    AudioThread(ClapInstance& instance, int channels, std::size_t maxBlocks)
        : instance_(instance), input_(Noise(channels, kBlock * kInputBlocks)), output_(channels) {
        for (auto& channel : output_) channel.resize(maxBlocks * kBlock);
        thread_ = std::thread([this] { Run(); });
    }
    ~AudioThread() { Stop(); }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::size_t Blocks() const { return blocks_; }
    Clock::duration LargestLateness() const { return largestLateness_; }
    Clock::duration LongestCall() const { return longestCall_; }
    // What came out, cut to the blocks processed.
    Channels Output() const {
        Channels output = output_;
        for (auto& channel : output) channel.resize(blocks_ * kBlock);
        return output;
    }

    // The same blocks in one go, for an instance without a window.
    static Channels Reference(ClapInstance& instance, int channels, std::size_t blocks) {
        const Channels input = Noise(channels, kBlock * kInputBlocks);
        Channels output(channels, std::vector<float>(blocks * kBlock));
        for (std::size_t block = 0; block < blocks; ++block) ProcessOne(instance, input, output, block);
        return output;
    }

private:
    static void ProcessOne(ClapInstance& instance, const Channels& input, Channels& output, std::size_t block) {
        std::array<float*, 2> in{}, out{};
        for (std::size_t c = 0; c < input.size(); ++c) {
            in[c] = const_cast<float*>(input[c].data()) + (block % kInputBlocks) * kBlock;
            out[c] = output[c].data() + block * kBlock;
        }
        const clap_event_transport_t transport =
            RollingTransport(static_cast<int64_t>(block * kBlock), kSampleRate, 120.0);
        instance.ProcessBlock(in.data(), out.data(), kBlock, {}, &transport);
    }

    void Run() {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBlock / kSampleRate));
        const Clock::time_point start = Clock::now();
        const std::size_t capacity = output_[0].size() / kBlock;
        while (!stop_ && blocks_ < capacity) {
            const Clock::time_point due = start + period * static_cast<long>(blocks_);
            std::this_thread::sleep_until(due);
            const Clock::time_point began = Clock::now();
            ProcessOne(instance_, input_, output_, blocks_);
            largestLateness_ = std::max(largestLateness_, began - due);
            longestCall_ = std::max(longestCall_, Clock::now() - began);
            ++blocks_;
        }
    }

    ClapInstance& instance_;
    const Channels input_;
    Channels output_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> blocks_{0};
    Clock::duration largestLateness_{}, longestCall_{};
    std::thread thread_;
};

long Microseconds(Clock::duration span) { return std::chrono::duration_cast<std::chrono::microseconds>(span).count(); }

class ClapWindow : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        for (const char* program : {TREMOLO_XVFB, TREMOLO_IMPORT})
            if (std::string_view(program).empty() || access(program, X_OK) != 0)
                GTEST_SKIP() << "needs Xvfb and ImageMagick's import; one is missing";
        display_.emplace(TREMOLO_XVFB, folder_, kScreen);
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
        // The plug-in opens its own connection to the display the
        // environment names.
        setenv("DISPLAY", display_->Name().c_str(), 1);
        XSetErrorHandler(CountXError);
        x_ = XOpenDisplay(display_->Name().c_str());
        ASSERT_NE(x_, nullptr);
        int event = 0, error = 0;
        ASSERT_TRUE(XResQueryExtension(x_, &event, &error)) << "the display counts no client's resources";
        parent_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, kParentWidth, kParentHeight, 0, 0,
                                      kParentColour);
        XMapWindow(x_, parent_);
        XSync(x_, False);
    }

    void TearDown() override {
        if (x_ == nullptr) return;
        XDestroyWindow(x_, parent_);
        XCloseDisplay(x_);
        EXPECT_EQ(xErrors.load(), 0) << "X reported errors";
    }

    // The windows in the host's: the plug-in's alone while it is open.
    std::vector<Window> Children() const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x_, parent_, &root, &parent, &children, &count) == 0) return {};
        std::vector<Window> windows(children, children + count);
        XFree(children);
        return windows;
    }

    WindowSize SizeOf(Window window) const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x_, window, &attributes);
        return {static_cast<uint32_t>(attributes.width), static_cast<uint32_t>(attributes.height)};
    }

    // Drawn: its face shows across most of a row through its middle.
    bool Drawn(Window window) const {
        const WindowSize size = SizeOf(window);
        XImage* row = XGetImage(x_, window, 0, static_cast<int>(size.height / 2), size.width, 1, AllPlanes, ZPixmap);
        if (row == nullptr) return false;
        uint32_t face = 0;
        for (uint32_t x = 0; x < size.width; ++x) face += (XGetPixel(row, static_cast<int>(x), 0) & 0xffffff) == kFaceColour;
        XDestroyImage(row);
        return face * 2 > size.width;
    }

    // Runs the host's timers until the window has drawn itself at `size`.
    bool WaitUntilDrawn(Window window, std::optional<WindowSize> size = std::nullopt) {
        return WaitFor(
            [&] {
                instance_.RunTimers();
                return (!size || SizeOf(window) == *size) && Drawn(window);
            },
            std::chrono::seconds(10));
    }

    Grey Picture(Window window) const {
        const WindowSize size = SizeOf(window);
        Grey grey{static_cast<int>(size.width), static_cast<int>(size.height), {}};
        XImage* image = XGetImage(x_, window, 0, 0, size.width, size.height, AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        for (int y = 0; y < grey.height; ++y)
            for (int x = 0; x < grey.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                grey.level.push_back(0.299f * ((pixel >> 16) & 0xff) + 0.587f * ((pixel >> 8) & 0xff) +
                                     0.114f * (pixel & 0xff));
            }
        XDestroyImage(image);
        return grey;
    }

    void Screenshot(Window window, const std::string& name) const {
        const HostRun taken = RunProgram(TREMOLO_IMPORT, {"-window", std::to_string(window), (folder_ / name).string()},
                                         {"DISPLAY=" + display_->Name()});
        EXPECT_EQ(taken.exitCode, 0) << taken.err;
    }

    // One opening as a host does it, drawn; the window at the end, or 0.
    Window Open(ClapGui& gui) {
        if (!gui.SetParent(parent_) || !gui.Show()) return 0;
        const std::vector<Window> children = Children();
        return children.size() == 1 && WaitUntilDrawn(children[0]) ? children[0] : 0;
    }

    // A folder of each test's own, which runs beside the others: the
    // server's log there tells the test its display. It is the plug-in's
    // data folder too, set before the plug-in loads: without a Language.ini
    // the window is English, and nothing is written outside the build tree.
    static fs::path OwnFolder() {
        const fs::path folder =
            fs::path(TREMOLO_CLAP_WINDOW_ARTIFACTS) / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        setenv("TREMOLO_COMMON_DATA", folder.c_str(), 1);
        return folder;
    }
    const fs::path folder_ = OwnFolder();
    std::optional<PrivateDisplay> display_;
    ::Display* x_ = nullptr;
    Window parent_ = 0;
    ClapModule module_{ClapModulePath(GetParam())};
    ClapInstance instance_{module_, kSampleRate, kMaxBlock};
};

INSTANTIATE_TEST_SUITE_P(Variants, ClapWindow, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Mono" : "Stereo"; });

// At each scale the window opens at its natural size times the scale, and
// shows what it shows at 100 %, drawn at that resolution: its edges as
// sharp as at 100 %, with detail at every pixel. The same measures tell an
// enlarged bitmap of the 100 % window, which they must.
TEST_P(ClapWindow, OpensAtItsNaturalSizeTimesTheScaleDrawnAtThatResolution) {
    struct Opened {
        double scale;
        int period;  // of a bitmap enlarged by repeating pixels
        Grey picture;
    };
    std::vector<Opened> opened;
    const WindowSize natural = NaturalSize(GetParam());
    for (const auto& [scale, period] : {std::pair{1.0, 1}, std::pair{1.5, 3}, std::pair{2.0, 2}}) {
        SCOPED_TRACE("at " + std::to_string(std::lround(scale * 100)) + " %");
        ClapGui gui(instance_);
        ASSERT_TRUE(gui.SetScale(scale));
        const std::optional<WindowSize> before = gui.Size();
        ASSERT_TRUE(before);
        EXPECT_EQ(*before, Scaled(natural, scale)) << "natural " << natural;
        const Window window = Open(gui);
        ASSERT_NE(window, 0u) << "the window did not draw itself";
        EXPECT_EQ(gui.Size(), before);
        EXPECT_EQ(SizeOf(window), *before);
        Screenshot(window, "clap-window-" + std::to_string(std::lround(scale * 100)) + ".png");
        opened.push_back({scale, period, Picture(window)});
        EXPECT_TRUE(gui.Hide());
    }
    const Grey& atNatural = opened[0].picture;
    const double sharpness = EdgeSharpness(atNatural);
    for (const Opened& at : opened) {
        if (at.scale == 1.0) continue;
        SCOPED_TRACE("at " + std::to_string(std::lround(at.scale * 100)) + " %");
        const Grey interpolated = Enlarged(atNatural, at.scale, true), repeated = Enlarged(atNatural, at.scale, false);
        std::cout << "at " << at.scale << ": sharpness " << EdgeSharpness(at.picture) << " of " << sharpness
                  << " (interpolated bitmap " << EdgeSharpness(interpolated) << "), least phase "
                  << LeastPhaseShare(at.picture, at.period) << " (repeated bitmap "
                  << LeastPhaseShare(repeated, at.period) << "), difference "
                  << MeanDifferenceAtNaturalSize(at.picture, atNatural) << "\n";
        EXPECT_LT(MeanDifferenceAtNaturalSize(at.picture, atNatural), 6.0) << "it does not show the same window";
        EXPECT_GT(EdgeSharpness(at.picture), 0.85 * sharpness);
        EXPECT_LT(EdgeSharpness(interpolated), 0.85 * sharpness) << "the measure misses a blurred bitmap";
        EXPECT_GT(LeastPhaseShare(at.picture, at.period), 0.4);
        EXPECT_LT(LeastPhaseShare(repeated, at.period), 0.4) << "the measure misses repeated pixels";
    }
}

// A click lands on the control drawn under it at every scale: on the left
// channel's inversion box, in the middle of where the template puts it, in
// the scale's pixels; the host reads the parameter changed after its next
// block.
TEST_P(ClapWindow, AClickTogglesTheBoxDrawnUnderItAtEveryScale) {
    if (std::string_view(TREMOLO_XDOTOOL).empty() || access(TREMOLO_XDOTOOL, X_OK) != 0)
        GTEST_SKIP() << "needs xdotool";
    namespace ui = tremolo::ui;
    const ui::ControlRow& box = *std::find_if(ui::kSettingsControls.begin(), ui::kSettingsControls.end(),
                                              [](const ui::ControlRow& row) { return row.id == ui::kInvertLBox; });
    const auto& controls = VariantOf(GetParam()).controls;
    const auto row = std::find_if(ui::kParameterControls.begin(), ui::kParameterControls.end(),
                                  [](const ui::ParameterControls& c) { return c.control == ui::kInvertLBox; });
    const auto index = static_cast<clap_id>(
        std::find(controls.begin(), controls.end(), row - ui::kParameterControls.begin()) - controls.begin());
    ASSERT_LT(index, controls.size());
    const Channels input = Noise(GetParam(), 64);
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE("at " + std::to_string(std::lround(scale * 100)) + " %");
        const double before = instance_.ParameterValue(index);
        ClapGui gui(instance_);
        ASSERT_TRUE(gui.SetScale(scale));
        const Window window = Open(gui);
        ASSERT_NE(window, 0u) << "the window did not draw itself";
        const auto pixel = [scale](double units, double perUnit) { return std::to_string(std::lround(units * perUnit * scale)); };
        const HostRun click = RunProgram(TREMOLO_XDOTOOL,
                                         {"mousemove", "--window", std::to_string(window),
                                          pixel(box.x + box.cx / 2.0, tremolo::dpf::kPixelsPerUnitX),
                                          pixel(box.y + box.cy / 2.0, tremolo::dpf::kPixelsPerUnitY), "click", "1"},
                                         {"DISPLAY=" + display_->Name()});
        ASSERT_EQ(click.exitCode, 0) << click.err;
        // The window takes the click when its timer next runs, the
        // processor the change in its next block.
        EXPECT_TRUE(WaitFor([&] {
            instance_.RunTimers();
            instance_.Process(input, 64);
            return instance_.ParameterValue(index) != before;
        }, std::chrono::seconds(5)));
        EXPECT_EQ(instance_.ParameterValue(index), 1.0 - before);
        EXPECT_TRUE(gui.Hide());
    }
}

// The window states its least size and its shape; the host's wishes are
// held to them, and at the size set it draws itself anew, larger.
TEST_P(ClapWindow, TheHostResizesItWithinItsLimits) {
    ClapGui gui(instance_);
    const Window window = Open(gui);
    ASSERT_NE(window, 0u) << "the window did not draw itself";
    const Grey atNatural = Picture(window);
    const WindowSize natural = NaturalSize(GetParam());
    ASSERT_EQ(gui.Size(), natural);
    EXPECT_GT(instance_.Requests().hintsChanged, 0) << "the host was not told of the limits";
    EXPECT_TRUE(gui.CanResize());
    const std::optional<clap_gui_resize_hints_t> hints = gui.ResizeHints();
    ASSERT_TRUE(hints);
    EXPECT_TRUE(hints->can_resize_horizontally && hints->can_resize_vertically && hints->preserve_aspect_ratio);
    EXPECT_EQ(hints->aspect_ratio_width, natural.width);
    EXPECT_EQ(hints->aspect_ratio_height, natural.height);

    const WindowSize larger = Scaled(natural, 1.5);
    const struct {
        const char* name;
        WindowSize wanted, taken;
    } cases[] = {
        {"smaller: the natural size", Scaled(natural, 0.5), natural},
        {"one and a half times", larger, larger},
        {"wider: as high, in shape", {natural.width * 2, natural.height}, natural},
        {"higher: as wide, in shape", {natural.width, natural.height * 2}, natural},
        {"twice as wide, three times as high: twice", {natural.width * 2, natural.height * 3}, Scaled(natural, 2)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<WindowSize> taken = gui.Adjusted(test.wanted);
        ASSERT_TRUE(taken);
        EXPECT_NEAR(taken->width, test.taken.width, 1);
        EXPECT_NEAR(taken->height, test.taken.height, 1);
    }

    const WindowSize set = *gui.Adjusted(larger);
    ASSERT_TRUE(gui.SetSize(set));
    ASSERT_TRUE(WaitUntilDrawn(window, set)) << "now " << SizeOf(window);
    // The window draws asynchronously: its size first, the picture after.
    WaitFor([&] { return MeanDifferenceAtNaturalSize(Picture(window), atNatural) < 6.0; }, std::chrono::seconds(5));
    const Grey resized = Picture(window);
    Screenshot(window, "clap-window-resized.png");
    EXPECT_EQ(gui.Size(), set);
    EXPECT_LT(MeanDifferenceAtNaturalSize(resized, atNatural), 6.0) << "it does not show the whole window, larger";
    EXPECT_GT(EdgeSharpness(resized), 0.85 * EdgeSharpness(atNatural));
}

// The cycles of opening and closing; under the sanitizers each costs
// several times as much, and their checks of memory are their own.
#ifdef __SANITIZE_ADDRESS__
constexpr int kCycles = 60;
#else
constexpr int kCycles = 200;
#endif
constexpr int kWarmUp = 10;

// Opened and closed as a host does (created, sized, embedded, shown,
// drawn, hidden, destroyed) while a second thread processes audio: after
// a warm-up the process and the server hold what they held before, and the
// sound is the bits of an instance without a window, every call on time.
TEST_P(ClapWindow, OpensAndClosesManyTimesLeavingNoTraceWhileAudioRuns) {
    // What the server holds while the window is open, at the warm-up's
    // last cycle and at the last: the window's connection's own, and ours.
    std::map<std::string, long> warmOpen, lastOpen;
    const auto cycle = [this](std::map<std::string, long>* whileOpen) {
        ClapGui gui(instance_);
        const bool opened = gui.Size() && Open(gui) != 0;
        if (whileOpen != nullptr) *whileOpen = ServerResources(x_);
        return gui.Hide() && opened;
    };
    AudioThread audio(instance_, GetParam(), 60 * static_cast<std::size_t>(kSampleRate) / AudioThread::kBlock);
    ProcessUse warm;
    std::map<std::string, long> warmServer;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(cycle(i + 1 == kWarmUp ? &warmOpen : i + 1 == kCycles ? &lastOpen : nullptr)) << "cycle " << i;
        ASSERT_TRUE(Children().empty()) << "the window stays after cycle " << i;
        ASSERT_TRUE(instance_.Requests().timers.empty()) << "a timer stays after cycle " << i;
        if (i + 1 == kWarmUp) {
            XSync(x_, False);
            warm = ProcessNow();
            warmServer = ServerResources(x_);
        }
    }
    const long cyclesMs = Microseconds(Clock::now() - start) / 1000;
    audio.Stop();
    XSync(x_, False);
    const ProcessUse after = ProcessNow();
    const std::map<std::string, long> afterServer = ServerResources(x_);

    std::cout << kCycles << " cycles in " << cyclesMs << " ms; after " << kWarmUp << " and after all: resident "
              << warm.residentKib << " and " << after.residentKib << " KiB, heap " << warm.heapBytes << " and "
              << after.heapBytes << " bytes, descriptors " << warm.descriptors << " and " << after.descriptors
              << "\nserver, the window open: " << Listed(warmOpen) << "\nserver, the window open: " << Listed(lastOpen)
              << "\nserver, closed: " << Listed(warmServer) << "\nserver, closed: " << Listed(afterServer) << "\n"
              << audio.Blocks() << " blocks, latest start " << Microseconds(audio.LargestLateness())
              << " us behind, longest call " << Microseconds(audio.LongestCall()) << " us\n";
    EXPECT_EQ(after.descriptors, warm.descriptors);
    EXPECT_FALSE(warmServer.empty());
    EXPECT_EQ(afterServer, warmServer);
    EXPECT_EQ(warmOpen["clients"], warmServer["clients"] + 1);
    EXPECT_EQ(lastOpen, warmOpen);
    if (!kMemoryIsTheSanitizers) {
        // A window's pixels alone are over 1 MiB; what the libraries below
        // keep as they go (fonts, caches) is far less.
        EXPECT_LT(after.residentKib - warm.residentKib, 1024);
        EXPECT_LT(after.heapBytes - warm.heapBytes, 64 * 1024);
    }

    // Sanity bounds for a loaded machine, far beyond a host's period of
    // 5.3 ms yet far below the time to open a window.
    EXPECT_LT(audio.LargestLateness(), std::chrono::milliseconds(250));
    EXPECT_LT(audio.LongestCall(), std::chrono::milliseconds(100));
    ASSERT_GT(audio.Blocks(), 0u);
    ClapInstance alone(module_, kSampleRate, kMaxBlock);
    ExpectSameBits(AudioThread::Reference(alone, GetParam(), audio.Blocks()), audio.Output());
}

// A host with no display (a desktop without X, say) is refused the window,
// where the framework's would crash it.
TEST(ClapWindowWithoutDisplay, IsRefused) {
    const ClapModule module(ClapModulePath(2));
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":65533", 1);  // where no server listens
            ClapInstance instance(module, 48000, 256);
            try {
                ClapGui gui(instance);
                _exit(1);
            } catch (const std::runtime_error&) {
                _exit(0);
            }
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
