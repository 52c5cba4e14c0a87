// The framework's LV2 UI wrapper, with its entry point renamed: the module
// exports lv2_window.cpp's, which moves the port indices.
#define lv2ui_descriptor tremolo_framework_lv2ui_descriptor
#include "DistrhoUIMain.cpp"
