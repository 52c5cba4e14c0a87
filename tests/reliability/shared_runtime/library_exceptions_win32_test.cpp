// Tremolo.dll in a host on the compiler's shared runtime: the library's
// own exceptions (here the shared heap running out) still become its
// failure results, instead of ending the host.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/test_host.h"
#include "xmltree/xml_tree.h"

extern "C" __declspec(dllimport) void FailingHeapFail(int on);

namespace {

struct TreeDeleter {
    void operator()(enXml* e) const { DestroyNode(&e->node); }
};

TEST(SharedRuntimeHost, AnExhaustedHeapInTheLibraryIsItsFailureResult) {
    Record record = NewDefaultRecord();
    const std::unique_ptr<enXml, TreeDeleter> tree(enXml::Create());
    FailingHeapFail(1);
    const int32_t saved = Plugin().SavePresetXml(tree.get(), record.get());
    FailingHeapFail(0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Plugin().SavePresetXml(tree.get(), record.get()), 1);
}

}  // namespace
