/*
 * Tremolo platform library (libtremolo_platform.so): headless windows, for
 * the settings window and the host programs that embed it, on systems
 * without the Windows window manager.
 *
 * Nothing is drawn. A window is a record of what Win32 would keep for it:
 * parent and children, control id, style, text, enabled state, and for the
 * controls of a dialog template their state: a trackbar's range and
 * position, a check box's state. The functions and messages behave like
 * their Win32 namesakes, so a host plays a user's actions on a settings
 * window with the messages those actions produce:
 *
 *   moving a slider:   TBM_SETPOS on the trackbar, then WM_VSCROLL to the
 *                      dialog with the action code and the trackbar's handle;
 *   clicking a box:    BM_CLICK on the button (nothing if it is disabled).
 *
 * Controls understand WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH; trackbars
 * TBM_GETPOS, TBM_SETPOS, TBM_GETRANGEMIN/MAX, TBM_SETRANGEMIN/MAX (a
 * position outside the range is put at the nearer end); buttons
 * BM_GETCHECK, BM_SETCHECK (states above 1 count as 1) and BM_CLICK, which
 * toggles an automatic check box and sends WM_COMMAND with BN_CLICKED to
 * its dialog.
 *
 * Messages sent to a dialog reach its procedure at once; posted messages
 * wait in the one queue of the process until a host takes them with
 * TremoloWndPeekMessage and hands them on with TremoloWndDispatchMessage.
 * The queue holds at most 10 000 messages (posting to a full one fails, as
 * on Windows); destroying a window drops the messages posted to it and to
 * its descendants.
 *
 * Handles: never handed out twice; an unknown or destroyed handle is
 * refused (zero result) and never dereferenced. Destroying a window sends
 * WM_DESTROY to it and then to its descendants, then WM_NCDESTROY to each.
 *
 * One lock serialises the functions; dialog procedures run outside it and
 * may call back in. No function throws.
 *
 * This header is valid C and C++.
 */
#ifndef TREMOLO_WINDOWS_H
#define TREMOLO_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

#include "base/window_messages.h"
#include "base/abi_types.h" /* HWND, TremoloChar */

#ifdef __cplusplus
extern "C" {
#endif

#define TREMOLO_WINDOWS_API __attribute__((visibility("default")))

typedef intptr_t (*TremoloDialogProc)(HWND dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

typedef struct TremoloMessage {
    HWND window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
} TremoloMessage;

/* A top-level window of a host, to be a dialog's parent. */
TREMOLO_WINDOWS_API HWND TremoloWndCreateFrame(void);

/* A dialog and its controls from an extended dialog template, a child of
 * `parent`, with WM_INITDIALOG (lParam `initParam`) handled on return; null
 * for an invalid parent or template. */
TREMOLO_WINDOWS_API HWND TremoloWndCreateDialog(const void* dialogTemplate, size_t size, HWND parent,
                                                TremoloDialogProc procedure, intptr_t initParam);

TREMOLO_WINDOWS_API int TremoloWndDestroyWindow(HWND window);
TREMOLO_WINDOWS_API int TremoloWndIsWindow(HWND window);

TREMOLO_WINDOWS_API intptr_t TremoloWndSendMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
TREMOLO_WINDOWS_API int TremoloWndPostMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);

/* Takes the oldest posted message for `window` (any window if null); 0 if
 * there is none. */
TREMOLO_WINDOWS_API int TremoloWndPeekMessage(TremoloMessage* message, HWND window);
/* Sends a taken message on to its window. */
TREMOLO_WINDOWS_API intptr_t TremoloWndDispatchMessage(const TremoloMessage* message);

TREMOLO_WINDOWS_API HWND TremoloWndGetDlgItem(HWND dialog, int id);
TREMOLO_WINDOWS_API int TremoloWndGetDlgCtrlID(HWND control);
TREMOLO_WINDOWS_API HWND TremoloWndGetParent(HWND window);
TREMOLO_WINDOWS_API uint32_t TremoloWndGetStyle(HWND window);

/* The previous state, as Win32: nonzero if the window was disabled. */
TREMOLO_WINDOWS_API int TremoloWndEnableWindow(HWND window, int enable);
TREMOLO_WINDOWS_API int TremoloWndIsWindowEnabled(HWND window);

/* The one pointer-sized value a dialog's owner keeps with it. */
TREMOLO_WINDOWS_API intptr_t TremoloWndSetUserData(HWND window, intptr_t value);
TREMOLO_WINDOWS_API intptr_t TremoloWndGetUserData(HWND window);

#ifdef __cplusplus
}
#endif

#endif
