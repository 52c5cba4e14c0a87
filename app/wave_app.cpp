#include "app/wave_app.h"

#include "app/language_library.h"
#include "platform/module_state.h"

namespace tremolo::app {

// Constant-initialised: it exists before any start-up code of any file runs.
constinit CWaveApp theApp;

bool CWaveApp::InitInstance() noexcept {
    try {
        LoadLanguageLibrary();
    } catch (...) {
        // Start-up runs inside the system's load notification: nothing may
        // leave it, and the module loads without its language.
    }
    return true;
}

}  // namespace tremolo::app

void tremolo::platform::StartModuleApplication() noexcept { tremolo::app::theApp.InitInstance(); }
