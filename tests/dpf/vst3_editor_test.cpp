// The Windows VST3 plug-in's editor in a window of the host's, as a person
// uses it: it opens at the size it reports and a click on a box reaches the
// host as one gesture. What the screen shows of it stays in the build tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "dpf/parameter_layout.h"
#include "dpf/window_geometry.h"
#include "platform/host_window.h"
#include "tests/dpf/daw_reference.h"
#include "tests/dpf/vst3_host.h"

namespace {

namespace fs = std::filesystem;
using tremolo::platform::ScreenPicture;

// The VST3 ID of the lock ("Link channels"), the table's parameter of the
// window alone.
v3_param_id LockId(const PluginVariant& variant) {
    for (uint32_t index = 0; index < DawParameterCount(variant); ++index) {
        const DawParameter parameter = DawParameterAt(variant, index);
        if (parameter.kind == DawParameterKind::Record && IsChannelLink(kParameterTable[parameter.row])) return index + 1;
    }
    return 0;
}

TEST(Vst3Editor, OpensAtItsSizeAndReportsAClickAsOneGesture) {
    const Vst3Module module{Vst3ModulePath(2)};
    Vst3Instance instance(module, kSampleRate, 2, kMaxBlock);
    Vst3Editor editor(instance);
    ASSERT_TRUE(editor.Supports(V3_VIEW_PLATFORM_TYPE_HWND));
    const v3_view_rect natural = editor.Size();
    const tremolo::platform::WindowSize size{natural.right - natural.left, natural.bottom - natural.top};
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);

    tremolo::platform::HostWindow window(size, u"Tremolo Stereo");
    ASSERT_TRUE(editor.Attach(window.Handle(), V3_VIEW_PLATFORM_TYPE_HWND));
    window.PumpMessages(500);
    const tremolo::platform::WindowSize shown = window.ChildSize();
    EXPECT_EQ(shown.width, size.width);
    EXPECT_EQ(shown.height, size.height);
    const v3_view_rect attached = editor.Size();
    EXPECT_EQ(attached.right - attached.left, size.width);
    EXPECT_EQ(attached.bottom - attached.top, size.height);

    const ScreenPicture picture = window.PictureOfChild();
    const fs::path artefacts = TREMOLO_VST3_ARTIFACTS;
    fs::create_directories(artefacts);
    EXPECT_EQ(picture.size.width, size.width);
    EXPECT_EQ(picture.size.height, size.height);
    EXPECT_TRUE(tremolo::platform::WriteBmp(picture, (artefacts / "editor.bmp").string()));

    const v3_param_id lock = LockId(VariantOf(2));
    ASSERT_NE(lock, 0u);
    ASSERT_EQ(instance.Normalised(lock), 0.0);
    const tremolo::daw::PixelPoint box = tremolo::daw::PointOnControl(tremolo::ui::kLockChBox, 0.5);
    ASSERT_TRUE(window.ClickChild(static_cast<int>(box.x), static_cast<int>(box.y)));
    window.PumpMessages(200);
    const std::vector<Vst3Edit> edits = instance.Edits();
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits[0], (Vst3Edit{Vst3Edit::Kind::Begin, lock}));
    EXPECT_EQ(edits[1], (Vst3Edit{Vst3Edit::Kind::Perform, lock, 1.0}));
    EXPECT_EQ(edits[2], (Vst3Edit{Vst3Edit::Kind::End, lock}));
    EXPECT_EQ(instance.Normalised(lock), 1.0);
}

}  // namespace
