// The module's data folder: the common application-data folder, then the
// company folder "Quorvel", then a product folder named by
// "appdatadefault.ini" beside the host's executable. Paths longer than
// kMaxPathChars are refused whole: an empty result, or false.
#pragma once

#include <string>
#include <string_view>

namespace tremolo::app {

// True when the path (with or without one trailing separator) names an
// existing directory.
bool DirectoryExists(std::u16string_view path);

// A full path unchanged; anything else in the folder of the module holding
// `module` (null: the host's executable).
std::u16string PathBesideModule(std::u16string_view name, const void* module);

// The file's path in the data folder, making the company and product folders
// when missing; empty for a null file name or an unknown common folder. A
// null product name is read from "appdatadefault.ini" beside the host.
std::u16string GetDataFilePath(const char16_t* fileName, const char16_t* productName, void* ownerWindow);

// The same with the product-name file given instead of the one beside the
// host's executable.
std::u16string GetDataFilePath(const char16_t* fileName, const char16_t* productName, void* ownerWindow,
                               const std::u16string& productSettingsFile);

}  // namespace tremolo::app
