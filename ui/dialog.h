// A small dialog framework over the window system: window objects bound to
// controls, data exchange between members and controls, and message maps.
// It offers the part of the classic dialog class library that the settings
// window uses, under the same names, and the same code runs on every target.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "platform/window_system.h"

namespace tremolo::ui {

class CWnd {
public:
    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND GetParentHwnd() const { return platform::ParentWindow(m_hWnd); }
    void EnableWindow(bool enable) const { platform::EnableWindow(m_hWnd, enable); }
    intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) const {
        return platform::SendWindowMessage(m_hWnd, message, wParam, lParam);
    }
};

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(TREMOLO_BM_GETCHECK)); }
    void SetCheck(int state) const { SendMessage(TREMOLO_BM_SETCHECK, static_cast<uintptr_t>(state)); }
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, bool redraw) const;
    int GetPos() const { return static_cast<int>(SendMessage(TREMOLO_TBM_GETPOS)); }
    void SetPos(int position) const { SendMessage(TREMOLO_TBM_SETPOS, 1, position); }
};

class CDialog;

// One direction of an exchange: controls to members when saving.
struct CDataExchange {
    bool m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    HWND Control(int id) const;
};

void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Slider(CDataExchange* exchange, int id, int& position);
void DDX_Text(CDataExchange* exchange, int id, std::u16string& text);
void DDX_Check(CDataExchange* exchange, int id, int& state);

// A message-map entry names the message, for commands the control and the
// notification code, and the handler in one of the shapes below.
using CommandHandler = void (CDialog::*)();
using ScrollHandler = void (CDialog::*)(unsigned code, unsigned position, HWND control);

struct MessageMapEntry {
    uint32_t message;
    int controlId;          // WM_COMMAND only
    unsigned notification;  // WM_COMMAND only
    std::variant<CommandHandler, ScrollHandler> handler;
};

struct MessageMap {
    const MessageMap* base;
    std::span<const MessageMapEntry> entries;
};

// Map entries in the forms of the classic macros.
MessageMapEntry OnVScrollEntry(ScrollHandler handler);
MessageMapEntry OnClickedEntry(int controlId, CommandHandler handler);
MessageMapEntry OnDestroyEntry(CommandHandler handler);

template <typename Derived>
CommandHandler Command(void (Derived::*handler)()) {
    return static_cast<CommandHandler>(handler);
}
template <typename Derived>
ScrollHandler Scroll(void (Derived::*handler)(unsigned, unsigned, HWND)) {
    return static_cast<ScrollHandler>(handler);
}

// A modeless dialog. The object and its window are tied from WM_INITDIALOG
// until the window's WM_DESTROY, after which no message reaches the object.
class CDialog : public CWnd {
public:
    CDialog(uint16_t templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    virtual const MessageMap* GetMessageMap() const;
    virtual void DoDataExchange(CDataExchange*) {}
    // Writes the members into the controls.
    virtual bool OnInitDialog();

    // Creates the window from the template bytes; false if it was not made.
    bool Create(std::span<const std::byte> dialogTemplate);
    bool UpdateData(bool saveAndValidate);

    uint16_t TemplateId() const { return m_templateId; }

protected:
    // The platform's own destroy processing: unties object and window.
    void OnDestroy();

private:
    static intptr_t DialogProc(HWND dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool Dispatch(uint32_t message, uintptr_t wParam, intptr_t lParam);

    uint16_t m_templateId;
    HWND m_parent;
};

}  // namespace tremolo::ui
