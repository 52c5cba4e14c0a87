// The module's one application object.
#pragma once

namespace tremolo::app {

class CWaveApp {
public:
    constexpr CWaveApp() = default;
    // Run once when the library is loaded, before any export: switches to
    // the installed language. Never fails the load and never throws; a
    // language that cannot be had leaves the built-in resources in use.
    bool InitInstance() noexcept;
};

extern CWaveApp theApp;

}  // namespace tremolo::app
