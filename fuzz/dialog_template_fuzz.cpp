// Any bytes as a dialog template, as a language file may hold one: read in
// the extended form, written back and read again to the same template, and
// built into headless windows and destroyed again; or read in the plain
// form and converted to an extended template of the same fields.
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
    const auto read = tremolo::dialog_template::ReadDialogTemplate(bytes);
    const auto plain = tremolo::dialog_template::ReadPlainDialogTemplate(bytes);
    Require(!(read && plain));
    for (const auto& form : {read, plain}) {
        if (!form) continue;
        const auto again = tremolo::dialog_template::ReadDialogTemplate(tremolo::dialog_template::WriteDialogTemplate(*form));
        Require(again.has_value() && *again == *form);
    }
    HWND frame = TremoloWndCreateFrame();
    HWND dialog = TremoloWndCreateDialog(data, size, frame, IgnoreMessages, 0);
    Require((dialog != nullptr) == read.has_value());
    TremoloWndDestroyWindow(frame);
    Require(!TremoloWndIsWindow(dialog));
    return 0;
}
