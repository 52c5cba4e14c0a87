// Language libraries that lie about their settings template: the built
// German library with the template's resource data entry changed.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>

// Changes an entry; the image's size (SizeOfImage) is given for lies about
// its end.
using ResourceLie = std::function<void(IMAGE_RESOURCE_DATA_ENTRY& entry, DWORD sizeOfImage)>;

// Writes the German library from the build's `builtFolder`, with `lie` told
// in its settings template's data entry, to `library`.
void WriteLyingLanguageLibrary(const std::filesystem::path& builtFolder, const std::filesystem::path& library,
                               const ResourceLie& lie);
