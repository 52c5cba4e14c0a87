// The Windows VST3 plug-in's editor under Wine in a window of the host's, as
// a person uses it: it opens at the size it reports, draws the window, a
// click on a box reaches the host as one gesture, and the host's changes
// reach the window. Its picture stays in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "dpf/parameter_layout.h"
#include "dpf/window_geometry.h"
#include "platform/host_window.h"
#include "tests/dpf/daw_reference.h"
#include "tests/dpf/vst3_host.h"

namespace {

namespace fs = std::filesystem;

// Pixels as 0xRRGGBB, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Wine draws a child window's OpenGL into an X window of its own, apart
// from the screen: a script on the X side takes its picture (`OUTPUT.png`,
// kept, and `OUTPUT.ppm`, read here). Wine starts it without waiting for
// it; the window answers its messages meanwhile. Empty where it found none.
Picture PictureOfEditor(tremolo::platform::HostWindow& window, const tremolo::platform::WindowSize& size,
                        const fs::path& output) {
    // The script takes a path of the X side: with slashes alone.
    const std::string unixOutput = output.generic_string();
    const fs::path ppm = unixOutput + ".ppm";
    fs::remove(ppm);
    const std::string command = std::string("start /unix /bin/sh ") + TREMOLO_X11_PICTURE_SCRIPT + " " +
                                std::to_string(size.width) + " " + std::to_string(size.height) + " " + unixOutput;
    if (std::system(command.c_str()) != 0) return {};
    for (int tries = 0; tries < 50 && !fs::exists(ppm); ++tries) window.PumpMessages(100);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return {};
    Picture picture{width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height)};
    for (uint32_t& pixel : picture.pixels) {
        unsigned char rgb[3];
        in.read(reinterpret_cast<char*>(rgb), 3);
        pixel = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    return in ? picture : Picture{};
}

// The window's face and the sliders' level, as the window paints them.
constexpr uint32_t kFace = 0xECEAE6;
constexpr uint32_t kLevel = 0x3B78B8;

bool Shows(const Picture& picture, uint32_t colour) {
    const auto near = [colour](uint32_t pixel) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 2) return false;
        return true;
    };
    return std::any_of(picture.pixels.begin(), picture.pixels.end(), near);
}

// The VST3 ID of the lock ("Link channels"), the table's parameter of the
// window alone.
v3_param_id LockId(const PluginVariant& variant) {
    for (uint32_t index = 0; index < DawParameterCount(variant); ++index) {
        const DawParameter parameter = DawParameterAt(variant, index);
        if (parameter.kind == DawParameterKind::Record && IsChannelLink(kParameterTable[parameter.row]))
            return index + 1;
    }
    return 0;
}

// A variant's editor open in a window of the host's, at the size the view
// reports, for a moment.
class Vst3Editor : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(editor.Supports(V3_VIEW_PLATFORM_TYPE_HWND));
        const v3_view_rect natural = editor.Size();
        size = {natural.right - natural.left, natural.bottom - natural.top};
        ASSERT_GT(size.width, 0);
        ASSERT_GT(size.height, 0);
        window.emplace(size, GetParam() == 2 ? u"Tremolo Stereo" : u"Tremolo Mono");
        ASSERT_TRUE(editor.Attach(window->Handle(), V3_VIEW_PLATFORM_TYPE_HWND));
        window->PumpMessages(500);
    }

    // A click on "Link channels", as a person makes it.
    void ClickLock() {
        const tremolo::dpf::PixelPoint box = tremolo::dpf::PointOnControl(tremolo::ui::kLockChBox, 0.5);
        ASSERT_TRUE(window->ClickChild(static_cast<int>(box.x), static_cast<int>(box.y)));
        window->PumpMessages(200);
    }

    // The lock's one gesture first among the host's edits, to `value`.
    void ExpectLockGesture(double value) const {
        const std::vector<Vst3Edit>& edits = instance.Edits();
        ASSERT_GE(edits.size(), 3u);
        EXPECT_EQ(edits[0], (Vst3Edit{Vst3Edit::Kind::Begin, lock}));
        EXPECT_EQ(edits[1], (Vst3Edit{Vst3Edit::Kind::Perform, lock, value}));
        EXPECT_EQ(edits[2], (Vst3Edit{Vst3Edit::Kind::End, lock}));
        EXPECT_EQ(instance.Normalised(lock), value);
    }

    const Vst3Module module{Vst3ModulePath(GetParam())};
    Vst3Instance instance{module, kSampleRate, static_cast<uint32_t>(GetParam()), kMaxBlock};
    std::optional<tremolo::platform::HostWindow> window;  // outlives the editor's attachment
    ::Vst3Editor editor{instance};
    tremolo::platform::WindowSize size;
    const v3_param_id lock = LockId(VariantOf(GetParam()));
};

INSTANTIATE_TEST_SUITE_P(Variants, Vst3Editor, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Mono" : "Stereo"; });

TEST_P(Vst3Editor, OpensAtItsSizeAndDraws) {
    const tremolo::platform::WindowSize shown = window->ChildSize();
    EXPECT_EQ(shown.width, size.width);
    EXPECT_EQ(shown.height, size.height);
    const v3_view_rect attached = editor.Size();
    EXPECT_EQ(attached.right - attached.left, size.width);
    EXPECT_EQ(attached.bottom - attached.top, size.height);
    // Asked for its size before it had a parent, the view asks the host for it.
    EXPECT_FALSE(editor.Resizes().empty());
    for (const v3_view_rect& asked : editor.Resizes()) {
        EXPECT_EQ(asked.right - asked.left, size.width);
        EXPECT_EQ(asked.bottom - asked.top, size.height);
    }

    const fs::path artefacts = TREMOLO_VST3_ARTIFACTS;
    fs::create_directories(artefacts);
    const fs::path output = artefacts / (GetParam() == 2 ? "editor-stereo" : "editor-mono");
    const Picture picture = PictureOfEditor(*window, size, output);
    EXPECT_TRUE(Shows(picture, kFace));
    EXPECT_TRUE(Shows(picture, kLevel));
}

// The lock, which the stereo window alone has.
class StereoVst3Editor : public Vst3Editor {};
INSTANTIATE_TEST_SUITE_P(Stereo, StereoVst3Editor, testing::Values(2));

TEST_P(StereoVst3Editor, ReportsAClickAsOneGesture) {
    ASSERT_NE(lock, 0u);
    ASSERT_EQ(instance.Normalised(lock), 0.0);
    ClickLock();
    ExpectLockGesture(1.0);
}

// The host's automation reaches the window, as VST3 carries it: in a block
// the processor takes. With the lock set so, the click turns it off.
TEST_P(StereoVst3Editor, FollowsTheHostsAutomation) {
    ASSERT_NE(lock, 0u);
    instance.Process(Noise(GetParam(), 512), 512, {{lock, 1.0}});
    window->PumpMessages(300);
    ClickLock();
    ExpectLockGesture(0.0);
}

}  // namespace
