/*
 * Ties dialog objects to their windows and carries values and messages between them. Create hands
 * the object to the window system, and DialogProc gets it back with WM_INITDIALOG and stores it as
 * the window's context. Later messages find the object through that context and go to Dispatch,
 * which searches the message maps from the derived class to the base. UpdateData runs the virtual
 * DoDataExchange, whose DDX functions copy in the direction the exchange names. OnDestroy clears
 * the context and ends the tie.
 */
#include "ui/dialog.h"

#include "platform/module_state.h"

namespace tremolo::ui {

void CSliderCtrl::SetRange(int minimum, int maximum, bool redraw) const {
    // The minimum goes without a redraw request, so that a redraw is asked for once, when both
    // ends are set.
    SendMessage(TREMOLO_TBM_SETRANGEMIN, 0, minimum);
    SendMessage(TREMOLO_TBM_SETRANGEMAX, redraw ? 1 : 0, maximum);
}

HWND CDataExchange::Control(int id) const { return platform::DialogItem(m_pDlgWnd->GetSafeHwnd(), id); }

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // DoDataExchange runs on each UpdateData, so a control already bound keeps its handle.
    if (control.m_hWnd == nullptr) control.m_hWnd = exchange->Control(id);
}

namespace {

// One number between a member and a control, in the exchange's direction.
template <typename Control>
void ExchangeNumber(CDataExchange* exchange, int id, int& value, int (Control::*get)() const,
                    void (Control::*set)(int) const) {
    // A temporary wrapper is enough: it just carries the handle, and its end does not affect the
    // window.
    Control control;
    control.m_hWnd = exchange->Control(id);
    if (exchange->m_bSaveAndValidate)
        value = (control.*get)();
    else
        (control.*set)(value);
}

}  // namespace

void DDX_Slider(CDataExchange* exchange, int id, int& position) {
    ExchangeNumber(exchange, id, position, &CSliderCtrl::GetPos, &CSliderCtrl::SetPos);
}

void DDX_Check(CDataExchange* exchange, int id, int& state) {
    ExchangeNumber(exchange, id, state, &CButton::GetCheck, &CButton::SetCheck);
}

void DDX_Text(CDataExchange* exchange, int id, std::u16string& text) {
    const HWND control = exchange->Control(id);
    if (exchange->m_bSaveAndValidate)
        text = platform::WindowText(control);
    else
        platform::ReplaceWindowText(control, text);
}

MessageMapEntry OnVScrollEntry(ScrollHandler handler) { return {TREMOLO_WM_VSCROLL, 0, 0, handler}; }

MessageMapEntry OnClickedEntry(int controlId, CommandHandler handler) {
    return {TREMOLO_WM_COMMAND, controlId, TREMOLO_BN_CLICKED, handler};
}

MessageMapEntry OnDestroyEntry(CommandHandler handler) { return {TREMOLO_WM_DESTROY, 0, 0, handler}; }

const MessageMap* CDialog::GetMessageMap() const {
    // The null base ends the search in Dispatch; a derived map names this one as its base.
    static const MessageMap map{nullptr, {}};
    return &map;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

bool CDialog::Create(std::span<const std::byte> dialogTemplate) {
    // The object travels as the creation parameter and comes back as lParam of WM_INITDIALOG.
    return platform::CreateDialogWindow(dialogTemplate, m_parent, &CDialog::DialogProc, this) != nullptr;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange{saveAndValidate, this};
    DoDataExchange(&exchange);
    return true;
}

void CDialog::OnDestroy() {
    // The context is cleared while m_hWnd still names the window; after that DialogProc finds no
    // object and returns 0.
    platform::SetDialogContext(m_hWnd, nullptr);
    m_hWnd = nullptr;
}

namespace {

bool Matches(const MessageMapEntry& entry, uint32_t message, uintptr_t wParam) {
    if (entry.message != message) return false;
    if (message != TREMOLO_WM_COMMAND) return true;
    // A command packs the control's id into the low word of wParam and the notification code into
    // the high word; both must match.
    return static_cast<int>(wParam & 0xFFFF) == entry.controlId && ((wParam >> 16) & 0xFFFF) == entry.notification;
}

}  // namespace

// The first matching entry ends the search, so a derived handler replaces the base's for the same
// message, and must call the base itself if it wants that work done.
bool CDialog::Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (!Matches(entry, message, wParam)) continue;
            if (const auto* command = std::get_if<CommandHandler>(&entry.handler))
                (this->**command)();
            else
                (this->*std::get<ScrollHandler>(entry.handler))(static_cast<unsigned>(wParam & 0xFFFF),
                                                                static_cast<unsigned>((wParam >> 16) & 0xFFFF),
                                                                reinterpret_cast<HWND>(lParam));
            // The handler may have deleted the object, so nothing of it is touched from here on.
            return true;
        }
    }
    return false;
}

// Every message runs under the module's state, and nothing unwinds into the
// system's dispatch: a failing handler leaves the message as unhandled.
intptr_t CDialog::DialogProc(HWND dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    try {
        platform::ModuleStateGuard guard;
        if (message == TREMOLO_WM_INITDIALOG) {
            auto* self = reinterpret_cast<CDialog*>(lParam);
            // Handle and context are set before OnInitDialog, which needs the handle to reach its
            // controls and may cause messages that come back through here.
            self->m_hWnd = dialog;
            platform::SetDialogContext(dialog, self);
            return self->OnInitDialog() ? 1 : 0;
        }
        auto* self = static_cast<CDialog*>(platform::DialogContext(dialog));
        // Messages that arrive before WM_INITDIALOG or after the untying have no object and are
        // left to the system.
        if (self == nullptr) return 0;
        const bool handled = self->Dispatch(message, wParam, lParam);
        // A dialog without its own destroy handler is untied here; one with
        // a handler may have deleted itself, so it is left alone.
        if (message == TREMOLO_WM_DESTROY && !handled) self->OnDestroy();
        return handled ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace tremolo::ui
