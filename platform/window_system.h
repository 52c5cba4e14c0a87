// Windows, messages and dialogs: the few system operations the dialog
// framework is built on. On Windows they are the system's own; elsewhere
// they reach the headless windows of the shared platform library, so that
// a host and the plug-in see the same windows and message queues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/window_messages.h"
#include "base/abi_types.h"  // HWND

namespace tremolo::platform {

// Called for every message a dialog receives; WM_INITDIALOG carries the
// creation context in lParam.
using DialogProcedure = intptr_t (*)(HWND dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A modeless dialog from an extended template, a child of `parent`; null if
// it cannot be made. WM_INITDIALOG has been handled when this returns.
HWND CreateDialogWindow(std::span<const std::byte> dialogTemplate, HWND parent, DialogProcedure procedure,
                        void* context);

// The module's own dialog template resource, empty where modules carry none.
std::span<const std::byte> ModuleDialogTemplate(uint16_t id);

intptr_t SendWindowMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool PostWindowMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

HWND DialogItem(HWND dialog, int id);
HWND ParentWindow(HWND window);
void EnableWindow(HWND window, bool enable);

std::u16string WindowText(HWND window);
void ReplaceWindowText(HWND window, std::u16string_view text);

// One pointer a dialog keeps for its owner, null until set.
void SetDialogContext(HWND dialog, void* context);
void* DialogContext(HWND dialog);

}  // namespace tremolo::platform
