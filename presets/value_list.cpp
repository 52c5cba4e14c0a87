#include "presets/value_list.h"

#include "base/ascii_case.h"

namespace {

struct TypeWord {
    std::u16string_view word;
    ValueType type;
};

constexpr TypeWord kTypeWords[] = {
    {u"UINT", ValueType::UInt},     {u"DWORD", ValueType::DWord},   {u"INT", ValueType::Int},
    {u"FLOAT", ValueType::Float},   {u"DOUBLE", ValueType::Double}, {u"STRING", ValueType::String},
    {u"LSS", ValueType::Lss},
};

}  // namespace

ValueType TypeOfWord(std::u16string_view word) {
    for (const TypeWord& t : kTypeWords)
        if (SameIgnoringAsciiCase(word, t.word)) return t.type;
    return ValueType::None;
}

bool NewLssArray(uint32_t size, LssValue& lss) {
    if (size > kMaxLssBytes) {
        lss = {0, nullptr};
        return false;
    }
    // Zero-filled, so that missing or damaged data leaves no uninitialised
    // bytes behind.
    lss = {size, new uint8_t[size]()};
    return true;
}

std::u16string LssSizeKey(const char16_t* key) { return u"SIZE_LSS_" + std::u16string(key); }
std::u16string LssDataKey(const char16_t* key) { return u"DATA_LSS_" + std::u16string(key); }

void LoadValues(const PresetStore& store, const ValueList& list) {
    if (store.tree != nullptr)
        LoadFromTree(*store.tree, list);
    else if (store.rootKey != nullptr)
        LoadFromRegistry(store.rootKey, store.section, list);
    else if (store.fileName != nullptr)
        LoadFromIni(store.fileName, store.section, list);
}

int32_t SaveValues(const PresetStore& store, const ValueList& list) {
    if (store.tree != nullptr) {
        SaveToTree(*store.tree, list);
        return 1;
    }
    if (store.rootKey != nullptr) return SaveToRegistry(store.rootKey, store.section, list);
    if (store.fileName != nullptr) return SaveToIni(store.fileName, store.section, list);
    return 1;
}
