#include "xmltree/wide_string.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/ascii_case.h"
#include "platform/shared_heap.h"

using tremolo::platform::SharedAllocate;
using tremolo::platform::SharedRelease;

namespace {

// The most units whose block size, terminator included, still fits size_t.
constexpr std::size_t kMaxUnits = std::numeric_limits<std::size_t>::max() / sizeof(char16_t) - 1;

char16_t* AllocateUnits(std::size_t capacity) {
    if (capacity > kMaxUnits) throw std::bad_alloc();
    return static_cast<char16_t*>(SharedAllocate((capacity + 1) * sizeof(char16_t)));
}

void CopyUnits(char16_t* to, std::u16string_view from) noexcept {
    // The source may lie in the destination's own storage.
    if (!from.empty()) std::memmove(to, from.data(), from.size() * sizeof(char16_t));
}

}  // namespace

WideString::WideString() noexcept : runtimeWord(0), buffer{}, length(0), capacity(kInlineCapacity) {}

WideString::WideString(const char16_t* text) : WideString(std::u16string_view(text)) {}

WideString::WideString(std::u16string_view text) : WideString() { Assign(text); }

WideString::WideString(const WideString& other) : WideString() { Assign(other.View()); }

WideString& WideString::operator=(const WideString& other) {
    if (&other != this) Assign(other.View());
    return *this;
}

WideString::~WideString() {
    if (!IsInline()) SharedRelease(buffer.heapText);
}

void WideString::Resize(std::size_t newLength) {
    if (newLength > capacity) Grow(newLength, View());
    if (newLength > length) std::fill(Data() + length, Data() + newLength, u'\0');
    SetLength(newLength);
}

void WideString::Assign(std::u16string_view text) {
    if (text.size() > capacity)
        Grow(text.size(), text);
    else
        CopyUnits(Data(), text);
    SetLength(text.size());
}

void WideString::Grow(std::size_t needed, std::u16string_view kept) {
    const std::size_t newCapacity = std::max(needed, capacity + capacity / 2);
    char16_t* block = AllocateUnits(newCapacity);
    CopyUnits(block, kept);  // before the old storage, which may hold `kept`, goes
    if (!IsInline()) SharedRelease(buffer.heapText);
    buffer.heapText = block;
    capacity = newCapacity;
}

void WideString::SetLength(std::size_t newLength) noexcept {
    length = newLength;
    Data()[newLength] = u'\0';
}

bool SameNameIgnoringCase(const WideString& a, const WideString& b) noexcept {
    const char16_t* x = a.Text();
    const char16_t* y = b.Text();
    for (; FoldAsciiCase(*x) == FoldAsciiCase(*y); ++x, ++y)
        if (*x == u'\0') return true;
    return false;
}
