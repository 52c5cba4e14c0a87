// Lists of named, typed values, loaded from and saved to a preset store in
// one call: an INI file section or a registry key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/abi_types.h"

class enXml;

enum class ValueType { UInt, DWord, Int, Float, Double, String, Lss, None };

// A block of bytes with its length. A load puts a new array here (new[],
// released by the caller with delete[]) and does not release the old one.
struct LssValue {
    uint32_t size;
    uint8_t* data;
};

// The largest block a load makes an array for. A stored size beyond it is
// damage, not data: it loads as no array, size 0 and data null.
constexpr uint32_t kMaxLssBytes = 64 * 1024;

// Gives lss a new zero-filled array of size bytes; false, and no array, for
// a size beyond kMaxLssBytes.
bool NewLssArray(uint32_t size, LssValue& lss);

// Where a list lives, the first that is given: children of the tree node,
// the registry key section under rootKey, the section of the INI file
// fileName; else nowhere.
struct PresetStore {
    const char16_t* fileName;
    const char16_t* section;
    HKEY rootKey;
    enXml* tree;
};

// One entry per word of `types`, the words separated by single spaces and
// compared with the type words without regard to case. Each word, even an
// empty one or one that is no type word, takes the next key and value.
// The variables are: uint32_t (UINT, DWORD), int32_t (INT), float, double,
// WideString (STRING) and LssValue (LSS).
struct ValueList {
    std::span<const char16_t* const> keys;
    const char16_t* types;
    std::span<void* const> values;
};

struct ValueEntry {
    ValueType type;
    const char16_t* key;
    void* value;
};

// The type of one word of a type list, ValueType::None for no type word.
ValueType TypeOfWord(std::u16string_view word);

// Calls visit(entry) for each word of the type list in order. The walk ends
// with the list, or when keys or values run out.
template <typename Visit>
void WalkValueList(const ValueList& list, Visit&& visit) {
    std::u16string_view rest = list.types ? std::u16string_view(list.types) : std::u16string_view();
    for (std::size_t index = 0; !rest.empty(); ++index) {
        if (index >= list.keys.size() || index >= list.values.size()) return;
        const std::size_t space = rest.find(u' ');
        visit(ValueEntry{TypeOfWord(rest.substr(0, space)), list.keys[index], list.values[index]});
        if (space == std::u16string_view::npos) return;
        rest.remove_prefix(space + 1);
    }
}

// Variables whose entries the store lacks keep their values, except as the
// store's rules say (an INI FLOAT or DOUBLE comes back through its text).
// Throws std::bad_alloc when memory runs out.
void LoadValues(const PresetStore& store, const ValueList& list);
// 0 when the registry key cannot be created or the INI file cannot be
// written; 1 otherwise, also with no store or the tree.
int32_t SaveValues(const PresetStore& store, const ValueList& list);

// The two keys under which an LSS entry K is kept: SIZE_LSS_K and DATA_LSS_K.
std::u16string LssSizeKey(const char16_t* key);
std::u16string LssDataKey(const char16_t* key);

// Store by store; LoadValues and SaveValues choose.
void LoadFromIni(const char16_t* fileName, const char16_t* section, const ValueList& list);
int32_t SaveToIni(const char16_t* fileName, const char16_t* section, const ValueList& list);
void LoadFromRegistry(HKEY rootKey, const char16_t* path, const ValueList& list);
int32_t SaveToRegistry(HKEY rootKey, const char16_t* path, const ValueList& list);
void LoadFromTree(const enXml& tree, const ValueList& list);
void SaveToTree(enXml& tree, const ValueList& list);
