#include "platform_library/tremolo_windows.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "dialog_template/dialog_template.h"

namespace {

using tremolo::dialog_template::DialogControl;
using tremolo::dialog_template::DialogTemplate;

enum class WindowKind { Frame, Dialog, Button, Static, Trackbar, Other };

// As Windows limits a thread's queue: a host that never takes its messages
// is refused more, rather than holding memory without end.
constexpr std::size_t kMaxPostedMessages = 10000;

struct Trackbar {
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t position = 0;

    void Clamp() { position = std::clamp(position, minimum, std::max(minimum, maximum)); }
};

struct Window {
    WindowKind kind = WindowKind::Other;
    uintptr_t parent = 0;
    std::vector<uintptr_t> children;
    int id = 0;
    uint32_t style = 0;
    std::u16string text;
    Trackbar trackbar;
    uintptr_t check = TREMOLO_BST_UNCHECKED;
    TremoloDialogProc procedure = nullptr;
    intptr_t userData = 0;
};

class WindowTable {
public:
    std::recursive_mutex lock;
    std::map<uintptr_t, Window> windows;
    std::deque<TremoloMessage> posted;

    uintptr_t Add(Window window) {
        const uintptr_t handle = nextHandle_++;
        windows.emplace(handle, std::move(window));
        if (Window* parent = Find(windows.at(handle).parent)) parent->children.push_back(handle);
        return handle;
    }

    Window* Find(uintptr_t handle) {
        auto found = windows.find(handle);
        return found == windows.end() ? nullptr : &found->second;
    }

private:
    // Small numbers are left out, so that no plausible integer is a handle.
    uintptr_t nextHandle_ = 0x10000;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

uintptr_t Key(HWND window) { return reinterpret_cast<uintptr_t>(window); }
HWND Handle(uintptr_t key) { return reinterpret_cast<HWND>(key); }

template <typename Result, typename Body>
Result WithWindow(HWND handle, Result onUnknown, Body&& body) noexcept {
    try {
        std::lock_guard guard(Table().lock);
        Window* window = Table().Find(Key(handle));
        return window != nullptr ? body(*window) : onUnknown;
    } catch (...) {
        return onUnknown;
    }
}

bool SameClassName(const std::u16string& name, std::u16string_view wanted) {
    return SameIgnoringAsciiCase(name, wanted);
}

WindowKind KindOf(const DialogControl& control) {
    using tremolo::dialog_template::kButtonClass;
    using tremolo::dialog_template::kStaticClass;
    if (control.windowClass.ordinal == kButtonClass || SameClassName(control.windowClass.name, u"button"))
        return WindowKind::Button;
    if (control.windowClass.ordinal == kStaticClass || SameClassName(control.windowClass.name, u"static"))
        return WindowKind::Static;
    if (SameClassName(control.windowClass.name, u"msctls_trackbar32")) return WindowKind::Trackbar;
    return WindowKind::Other;
}

Window ControlWindow(const DialogControl& control, uintptr_t dialog) {
    Window window;
    window.kind = KindOf(control);
    window.parent = dialog;
    window.id = static_cast<int>(control.id & 0xFFFF);
    window.style = control.style;
    window.text = control.text.name;
    return window;
}

size_t TextLength(const TremoloChar* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

intptr_t CopyText(const std::u16string& text, uintptr_t capacity, intptr_t buffer) {
    if (capacity == 0 || buffer == 0) return 0;
    auto* out = reinterpret_cast<TremoloChar*>(buffer);
    const size_t copied = std::min<size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), copied, out);
    out[copied] = 0;
    return static_cast<intptr_t>(copied);
}

struct Notification {
    HWND dialog = nullptr;
    uintptr_t wParam = 0;
    HWND control = nullptr;
};

// What a control does with a message it handles itself. A click also
// yields the command its dialog is then sent, outside the lock.
intptr_t ControlMessage(uintptr_t handle, Window& window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                        Notification& notify) {
    Trackbar& bar = window.trackbar;
    switch (message) {
        case TREMOLO_WM_SETTEXT:
            window.text = lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam),
                                                       TextLength(reinterpret_cast<const TremoloChar*>(lParam)))
                                      : std::u16string();
            return 1;
        case TREMOLO_WM_GETTEXT: return CopyText(window.text, wParam, lParam);
        case TREMOLO_WM_GETTEXTLENGTH: return static_cast<intptr_t>(window.text.size());
    }
    if (window.kind == WindowKind::Trackbar) {
        switch (message) {
            case TREMOLO_TBM_GETPOS: return bar.position;
            case TREMOLO_TBM_GETRANGEMIN: return bar.minimum;
            case TREMOLO_TBM_GETRANGEMAX: return bar.maximum;
            case TREMOLO_TBM_SETPOS: bar.position = static_cast<int32_t>(lParam); bar.Clamp(); return 0;
            case TREMOLO_TBM_SETRANGEMIN: bar.minimum = static_cast<int32_t>(lParam); bar.Clamp(); return 0;
            case TREMOLO_TBM_SETRANGEMAX: bar.maximum = static_cast<int32_t>(lParam); bar.Clamp(); return 0;
        }
    }
    if (window.kind == WindowKind::Button) {
        const bool autoCheck = (window.style & TREMOLO_BS_TYPEMASK) == TREMOLO_BS_AUTOCHECKBOX;
        switch (message) {
            case TREMOLO_BM_GETCHECK: return static_cast<intptr_t>(window.check);
            case TREMOLO_BM_SETCHECK: window.check = std::min<uintptr_t>(wParam, TREMOLO_BST_CHECKED); return 0;
            case TREMOLO_BM_CLICK:
                if ((window.style & TREMOLO_WS_DISABLED) != 0 || (window.style & TREMOLO_BS_TYPEMASK) == TREMOLO_BS_GROUPBOX) return 0;
                if (autoCheck) window.check = window.check == TREMOLO_BST_CHECKED ? 0 : TREMOLO_BST_CHECKED;
                notify = {Handle(window.parent),
                          (uintptr_t(TREMOLO_BN_CLICKED) << 16) | (uintptr_t(window.id) & 0xFFFF), Handle(handle)};
                return 0;
        }
    }
    return 0;
}

std::vector<uintptr_t> SubtreeOf(uintptr_t root) {
    std::vector<uintptr_t> order{root};
    for (size_t i = 0; i < order.size(); ++i)
        if (Window* window = Table().Find(order[i]))
            order.insert(order.end(), window->children.begin(), window->children.end());
    return order;
}

void CallProcedures(const std::vector<uintptr_t>& windows, uint32_t message) {
    for (uintptr_t handle : windows) {
        TremoloDialogProc procedure = WithWindow(Handle(handle), TremoloDialogProc{nullptr},
                                                 [](Window& window) { return window.procedure; });
        if (procedure != nullptr) procedure(Handle(handle), message, 0, 0);
    }
}

void Unlink(uintptr_t handle) {
    Window* window = Table().Find(handle);
    if (window == nullptr) return;
    if (Window* parent = Table().Find(window->parent)) std::erase(parent->children, handle);
}

// Messages for a destroyed window can never be handled; nor can its handle
// come back, so they would wait for ever.
void DropPostedTo(const std::vector<uintptr_t>& destroyed) {
    std::erase_if(Table().posted, [&](const TremoloMessage& message) {
        return std::find(destroyed.begin(), destroyed.end(), Key(message.window)) != destroyed.end();
    });
}

}  // namespace

extern "C" {

HWND TremoloWndCreateFrame(void) {
    try {
        std::lock_guard guard(Table().lock);
        Window frame;
        frame.kind = WindowKind::Frame;
        return Handle(Table().Add(std::move(frame)));
    } catch (...) {
        return nullptr;
    }
}

HWND TremoloWndCreateDialog(const void* dialogTemplate, size_t size, HWND parent, TremoloDialogProc procedure,
                            intptr_t initParam) {
    uintptr_t dialog = 0;
    try {
        if (dialogTemplate == nullptr || !TremoloWndIsWindow(parent)) return nullptr;
        const auto parsed =
            tremolo::dialog_template::ReadDialogTemplate({static_cast<const std::byte*>(dialogTemplate), size});
        if (!parsed) return nullptr;
        std::lock_guard guard(Table().lock);
        Window window;
        window.kind = WindowKind::Dialog;
        window.parent = Key(parent);
        window.style = parsed->style;
        window.text = parsed->title;
        window.procedure = procedure;
        dialog = Table().Add(std::move(window));
        for (const DialogControl& control : parsed->controls) Table().Add(ControlWindow(control, dialog));
    } catch (...) {
        if (dialog != 0) TremoloWndDestroyWindow(Handle(dialog));
        return nullptr;
    }
    if (procedure != nullptr) procedure(Handle(dialog), TREMOLO_WM_INITDIALOG, 0, initParam);
    return Handle(dialog);
}

int TremoloWndDestroyWindow(HWND window) {
    try {
        std::vector<uintptr_t> subtree;
        {
            std::lock_guard guard(Table().lock);
            if (Table().Find(Key(window)) == nullptr) return 0;
            subtree = SubtreeOf(Key(window));
        }
        CallProcedures(subtree, TREMOLO_WM_DESTROY);
        CallProcedures(subtree, TREMOLO_WM_NCDESTROY);
        std::lock_guard guard(Table().lock);
        Unlink(Key(window));
        for (uintptr_t handle : subtree) Table().windows.erase(handle);
        DropPostedTo(subtree);
        return 1;
    } catch (...) {
        return 0;
    }
}

int TremoloWndIsWindow(HWND window) {
    return WithWindow(window, 0, [](Window&) { return 1; });
}

intptr_t TremoloWndSendMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    TremoloDialogProc procedure = nullptr;
    Notification notify;
    const intptr_t result = WithWindow(window, intptr_t{0}, [&](Window& target) -> intptr_t {
        procedure = target.procedure;
        if (procedure != nullptr) return 0;
        return ControlMessage(Key(window), target, message, wParam, lParam, notify);
    });
    // A dialog procedure that leaves a message alone gets the defaults.
    if (procedure != nullptr) {
        if (const intptr_t handled = procedure(window, message, wParam, lParam); handled != 0) return handled;
        return WithWindow(window, intptr_t{0}, [&](Window& target) {
            return ControlMessage(Key(window), target, message, wParam, lParam, notify);
        });
    }
    if (notify.dialog != nullptr)
        TremoloWndSendMessage(notify.dialog, TREMOLO_WM_COMMAND, notify.wParam, reinterpret_cast<intptr_t>(notify.control));
    return result;
}

int TremoloWndPostMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return WithWindow(window, 0, [&](Window&) {
        if (Table().posted.size() >= kMaxPostedMessages) return 0;
        Table().posted.push_back({window, message, wParam, lParam});
        return 1;
    });
}

int TremoloWndPeekMessage(TremoloMessage* message, HWND window) {
    if (message == nullptr) return 0;
    try {
        std::lock_guard guard(Table().lock);
        auto& posted = Table().posted;
        auto found = std::find_if(posted.begin(), posted.end(),
                                  [&](const TremoloMessage& m) { return window == nullptr || m.window == window; });
        if (found == posted.end()) return 0;
        *message = *found;
        posted.erase(found);
        return 1;
    } catch (...) {
        return 0;
    }
}

intptr_t TremoloWndDispatchMessage(const TremoloMessage* message) {
    if (message == nullptr) return 0;
    return TremoloWndSendMessage(message->window, message->message, message->wParam, message->lParam);
}

HWND TremoloWndGetDlgItem(HWND dialog, int id) {
    return WithWindow(dialog, HWND{nullptr}, [&](Window& window) {
        for (uintptr_t child : window.children)
            if (Window* control = Table().Find(child); control != nullptr && control->id == id) return Handle(child);
        return HWND{nullptr};
    });
}

int TremoloWndGetDlgCtrlID(HWND control) {
    return WithWindow(control, 0, [](Window& window) { return window.id; });
}

HWND TremoloWndGetParent(HWND window) {
    return WithWindow(window, HWND{nullptr}, [](Window& target) { return Handle(target.parent); });
}

uint32_t TremoloWndGetStyle(HWND window) {
    return WithWindow(window, uint32_t{0}, [](Window& target) { return target.style; });
}

int TremoloWndEnableWindow(HWND window, int enable) {
    return WithWindow(window, 0, [&](Window& target) {
        const bool wasDisabled = (target.style & TREMOLO_WS_DISABLED) != 0;
        target.style = enable != 0 ? target.style & ~TREMOLO_WS_DISABLED : target.style | TREMOLO_WS_DISABLED;
        return wasDisabled ? 1 : 0;
    });
}

int TremoloWndIsWindowEnabled(HWND window) {
    return WithWindow(window, 0, [](Window& target) { return (target.style & TREMOLO_WS_DISABLED) != 0 ? 0 : 1; });
}

intptr_t TremoloWndSetUserData(HWND window, intptr_t value) {
    return WithWindow(window, intptr_t{0}, [&](Window& target) { return std::exchange(target.userData, value); });
}

intptr_t TremoloWndGetUserData(HWND window) {
    return WithWindow(window, intptr_t{0}, [](Window& target) { return target.userData; });
}

}  // extern "C"
