/*
 * Composes a slider move and a button click from Send and Item, so every host produces the same
 * messages in the same order.
 */
#include "tests/ui/host_windows.h"

namespace host_windows {

void MoveSlider(HWND dialog, int id, int position, std::initializer_list<unsigned> codes) {
    HWND slider = Item(dialog, id);
    Send(slider, TREMOLO_TBM_SETPOS, 1, position);
    // Setting the position does not tell the dialog; these scroll messages do, with the position
    // in the high word and the code in the low.
    for (unsigned code : codes)
        Send(dialog, TREMOLO_WM_VSCROLL, (uintptr_t(position) << 16) | code, reinterpret_cast<intptr_t>(slider));
}

void Click(HWND dialog, int id) { Send(Item(dialog, id), TREMOLO_BM_CLICK); }

}  // namespace host_windows
