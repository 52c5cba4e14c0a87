// The host's three preset saves, each over an existing file that holds
// other presets too: the cases of the tests that interrupt saves or starve
// them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

struct SaveCase {
    const char* name;
    const char* file;
    const char* oldContent;
    std::vector<std::string> arguments;  // after the program; '@' is the scratch folder
};

extern const SaveCase kSaveCases[3];

// The arguments with '@' replaced by the folder's path.
std::vector<std::string> InScratch(const ScratchFolder& folder, const std::vector<std::string>& arguments);

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& more);
