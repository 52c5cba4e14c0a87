// The C API of tremolo_platform.h: each function hands its arguments to the
// one in-process registry, and nothing thrown gets out.
#include <algorithm>
#include <new>
#include <string>

#include "platform_library/registry_store.h"
#include "platform_library/tremolo_platform.h"

namespace {

InProcessRegistry& TheRegistry() {
    // Never destroyed: a host may still close its keys from static destructors.
    static auto* const registry = new InProcessRegistry;
    return *registry;
}

std::u16string_view Text(const TremoloChar* text) {
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

template <typename Body>
int32_t Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return TREMOLO_REG_OUT_OF_MEMORY;
    } catch (...) {
        return TREMOLO_REG_INTERNAL_ERROR;
    }
}

// As much of the text as fits, always terminated.
void CopyText(std::u16string_view text, TremoloChar* buffer, uint32_t chars) {
    if (buffer == nullptr || chars == 0) return;
    const std::size_t length = std::min<std::size_t>(text.size(), chars - 1);
    std::copy_n(text.begin(), length, buffer);
    buffer[length] = u'\0';
}

}  // namespace

extern "C" {

int32_t TremoloRegCreateKey(HKEY parent, const TremoloChar* path, uint32_t access, HKEY* key) {
    return Guarded([&] { return TheRegistry().CreateKey(parent, Text(path), access, key); });
}

int32_t TremoloRegOpenKey(HKEY parent, const TremoloChar* path, uint32_t access, HKEY* key) {
    return Guarded([&] { return TheRegistry().OpenKey(parent, Text(path), access, key); });
}

int32_t TremoloRegCloseKey(HKEY key) {
    return Guarded([&] { return TheRegistry().CloseKey(key); });
}

int32_t TremoloRegSetValue(HKEY key, const TremoloChar* name, uint32_t type, const void* data, uint32_t size) {
    return Guarded([&] { return TheRegistry().SetValue(key, Text(name), type, data, size); });
}

int32_t TremoloRegQueryValue(HKEY key, const TremoloChar* name, uint32_t* type, void* data, uint32_t* size) {
    return Guarded([&] { return TheRegistry().QueryValue(key, Text(name), type, data, size); });
}

int32_t TremoloRegDeleteTree(HKEY key, const TremoloChar* path) {
    return Guarded([&] { return TheRegistry().DeleteTree(key, Text(path)); });
}

int32_t TremoloRegImport(const void* file, size_t size, TremoloChar* errorText, uint32_t errorTextChars) {
    return Guarded([&] {
        if (file == nullptr && size != 0) return static_cast<int32_t>(TREMOLO_REG_INVALID_PARAMETER);
        std::u16string error;
        const int32_t result = TheRegistry().Import({static_cast<const uint8_t*>(file), size}, error);
        CopyText(error, errorText, errorTextChars);
        return result;
    });
}

int32_t TremoloRegExport(HKEY key, void* buffer, uint32_t* size) {
    return Guarded([&] { return TheRegistry().Export(key, buffer, size); });
}

}  // extern "C"
