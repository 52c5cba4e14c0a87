// Any bytes as an extended dialog template, as a language file may hold
// one: read, written back and read again to the same template, and built
// into headless windows and destroyed again.
#include <cstddef>
#include <cstdint>

#include "fuzz/require.h"
#include "dialog_template/dialog_template.h"
#include "platform_library/tremolo_windows.h"

namespace {

intptr_t IgnoreMessages(HWND, uint32_t, uintptr_t, intptr_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = std::span(reinterpret_cast<const std::byte*>(data), size);
    const auto read = tremolo::platform::ReadDialogTemplate(bytes);
    if (read) {
        const auto again = tremolo::platform::ReadDialogTemplate(tremolo::platform::WriteDialogTemplate(*read));
        Require(again.has_value() && *again == *read);
    }
    HWND frame = TremoloWndCreateFrame();
    HWND dialog = TremoloWndCreateDialog(data, size, frame, IgnoreMessages, 0);
    Require((dialog != nullptr) == read.has_value());
    TremoloWndDestroyWindow(frame);
    Require(!TremoloWndIsWindow(dialog));
    return 0;
}
