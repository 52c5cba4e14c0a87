// The wide-string object that host and plug-in exchange inside the tree, in
// the layout of the host runtime's release build. Either side may read,
// assign and destroy a string that the other made; heap storage comes from
// the shared heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// 32-bit layout, 28 bytes (64-bit: the same fields at 0, 8, 24, 32; 40 bytes):
//
//   0        4                          20       24       28
//   +--------+--------------------------+--------+--------+
//   | runtime| buffer                   | length |capacity|
//   | word   | 7 units + terminator, or |        |        |
//   |        | pointer to heap text     |        |        |
//   +--------+--------------------------+--------+--------+
//
// The text lies in the buffer while capacity is below 8 and on the heap
// (capacity + 1 units) otherwise; length and capacity count UTF-16 units
// without the terminator. The runtime word is the other side's business:
// it is zeroed when we construct a string and never touched otherwise.
class WideString {
public:
    static constexpr std::size_t kInlineCapacity = 7;

    std::uintptr_t runtimeWord;
    union {
        char16_t inlineText[kInlineCapacity + 1];
        char16_t* heapText;
    } buffer;
    std::size_t length;
    std::size_t capacity;

    WideString() noexcept;
    WideString(const char16_t* text);  // zero-terminated; not explicit, so names can be literals
    explicit WideString(std::u16string_view text);
    WideString(const WideString& other);
    WideString& operator=(const WideString& other);
    ~WideString();

    // New units are zeros. Grows the storage, never shrinks it.
    void Resize(std::size_t newLength);

    bool IsInline() const noexcept { return capacity <= kInlineCapacity; }
    const char16_t* Text() const noexcept { return IsInline() ? buffer.inlineText : buffer.heapText; }
    char16_t* Data() noexcept { return IsInline() ? buffer.inlineText : buffer.heapText; }
    std::u16string_view View() const noexcept { return {Text(), length}; }

private:
    void Assign(std::u16string_view text);
    // Moves the text `kept` into a heap block for at least `needed` units.
    void Grow(std::size_t needed, std::u16string_view kept);
    void SetLength(std::size_t newLength) noexcept;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(WideString) == 28);
static_assert(offsetof(WideString, runtimeWord) == 0);
static_assert(offsetof(WideString, buffer) == 4);
static_assert(offsetof(WideString, length) == 20);
static_assert(offsetof(WideString, capacity) == 24);
#endif
static_assert(sizeof(void*) != 8 || sizeof(WideString) == 40);

// The host runtime's _wcsicmp under its default locale: the zero-terminated
// texts compared unit by unit, with only A-Z folded onto a-z.
bool SameNameIgnoringCase(const WideString& a, const WideString& b) noexcept;
