// Arbitrary bytes into the registry-file reader. Whatever it refuses must be
// refused with a line and a reason; whatever it accepts must come back the
// same through an export and a new import.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/require.h"
#include "platform_library/registry_file.h"

namespace {

std::vector<uint8_t> ExportEverything(const RegistryTree& tree) {
    std::vector<const RegistryKey*> roots;
    for (RootKey root : kRootKeys) roots.push_back(tree.Root(root).get());
    return WriteRegistryFile(roots);
}

bool SameTrees(const RegistryTree& a, const RegistryTree& b) {
    return std::all_of(kRootKeys.begin(), kRootKeys.end(),
                       [&](RootKey root) { return SameContent(*a.Root(root), *b.Root(root)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RegistryFileReading reading = ReadRegistryFile({data, size});
    if (reading.error) {
        Require(reading.error->line >= 1 && !reading.error->message.empty());
        return 0;
    }
    RegistryTree imported;
    ApplyRegistryFile(imported, reading.edits);
    const std::vector<uint8_t> exported = ExportEverything(imported);

    const RegistryFileReading again = ReadRegistryFile(exported);
    Require(!again.error);
    RegistryTree reimported;
    ApplyRegistryFile(reimported, again.edits);
    Require(SameTrees(imported, reimported));
    Require(ExportEverything(reimported) == exported);
    return 0;
}
