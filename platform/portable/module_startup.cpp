// The library constructor: built into the plug-in library only, so that the
// test programs that link the plug-in's objects start nothing by themselves.
#include "platform/module_state.h"

namespace {

// Every other file's static objects are constant-initialised or unused by
// start-up, so running among them is safe.
[[gnu::constructor]] void AttachModule() { tremolo::platform::StartModuleApplication(); }

}  // namespace
