// The built plug-in library, loaded at run time the way a host loads it.
#pragma once

#include <string>

#include "plugin_loader/plugin_loader.h"

// Loads the library that lies beside the running program, once per process,
// and resolves every entry point by name. Aborts the program with a message
// when the library or a name is missing: no test could run without them.
const PluginEntryPoints& Plugin();

// The file name of the library on this platform.
std::string PluginFileName();
