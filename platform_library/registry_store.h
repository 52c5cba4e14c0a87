// The in-process registry behind the platform library's C API: the tree,
// the table of open handles, and the one lock around both. Results are the
// Win32 error codes of tremolo_platform.h.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform_library/registry_tree.h"
#include "platform_library/tremolo_platform.h"

class InProcessRegistry {
public:
    int32_t CreateKey(HKEY parent, std::u16string_view path, uint32_t access, HKEY* key);
    int32_t OpenKey(HKEY parent, std::u16string_view path, uint32_t access, HKEY* key);
    int32_t CloseKey(HKEY key);
    int32_t SetValue(HKEY key, std::u16string_view name, uint32_t type, const void* data, uint32_t size);
    int32_t QueryValue(HKEY key, std::u16string_view name, uint32_t* type, void* data, uint32_t* size);
    int32_t DeleteTree(HKEY key, std::u16string_view path);
    // On a fault, errorText receives "line N: what is wrong".
    int32_t Import(std::span<const uint8_t> file, std::u16string& errorText);
    int32_t Export(HKEY key, void* buffer, uint32_t* size);

private:
    struct OpenedKey {
        std::shared_ptr<RegistryKey> key;
        uint32_t access = 0;
    };
    // The key behind a handle when the handle allows the access asked for,
    // else why not.
    struct UsableKey {
        int32_t result = TREMOLO_REG_SUCCESS;
        std::shared_ptr<RegistryKey> key;
    };

    std::optional<OpenedKey> Lookup(HKEY handle) const;
    UsableKey Usable(HKEY handle, uint32_t access) const;
    HKEY AddHandle(OpenedKey opened);
    // Finds (or, with create, makes) parent\path and hands out a handle to it.
    int32_t OpenPath(HKEY parent, std::u16string_view path, uint32_t access, bool create, HKEY* key);

    std::mutex mutex_;
    RegistryTree tree_;
    std::unordered_map<uintptr_t, OpenedKey> handles_;
    uintptr_t lastHandle_ = 0;
};
