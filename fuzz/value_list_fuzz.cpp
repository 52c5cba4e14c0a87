// The value-list walk on any type list, with fewer or more keys and values
// than words: every word takes the next key and value in order, the walk
// stops when either runs out, and a list saved into a tree node and loaded
// back gives every typed variable its value again. Loaded once more with
// block sizes of the input's choosing, no block gets an array beyond the
// limit.
//
// Input: the key count and the value count (each mod 17), a flag byte (bit
// 0: no type list at all), then UTF-16 units: the type list up to the first
// unit 0xFFFF, after it the material the variables are filled from, then
// the block sizes, two units each.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "presets/value_list.h"
#include "xmltree/xml_tree.h"

namespace {

constexpr std::size_t kMaxEntries = 16;
constexpr char16_t kListEnd = 0xFFFF;

// The words as the walk must see them: split at every single space.
std::vector<std::u16string_view> Words(std::u16string_view list) {
    std::vector<std::u16string_view> words;
    if (list.empty()) return words;
    for (std::size_t start = 0;;) {
        const std::size_t space = list.find(u' ', start);
        words.push_back(list.substr(start, space == std::u16string_view::npos ? space : space - start));
        if (space == std::u16string_view::npos || space + 1 == list.size()) return words;
        start = space + 1;
    }
}

// Reads the fill material in order, zeros once it runs out.
class Material {
public:
    explicit Material(std::u16string_view units) : units_(units) {}
    uint32_t Bits() { return uint32_t(Next()) | uint32_t(Next()) << 16; }
    std::u16string Text() {
        std::u16string text(Next() % 40, u'x');
        for (char16_t& c : text) {
            const char16_t unit = Next();
            c = unit == 0 ? u'0' : unit;  // no terminator inside
        }
        return text;
    }

private:
    char16_t Next() { return at_ < units_.size() ? units_[at_++] : char16_t{0}; }
    std::u16string_view units_;
    std::size_t at_ = 0;
};

// One variable of every kind; the entry's type says which one it lends.
struct Variable {
    uint32_t bits = 0;
    float single = 0;
    double number = 0;
    WideString text;
    LssValue block{0, nullptr};
    std::vector<uint8_t> blockBytes;  // owns a saved block's bytes

    ~Variable() {
        if (blockBytes.empty() || block.data != blockBytes.data()) delete[] block.data;
    }
    void* For(ValueType type) {
        switch (type) {
            case ValueType::UInt:
            case ValueType::DWord:
            case ValueType::Int: return &bits;
            case ValueType::Float: return &single;
            case ValueType::Double: return &number;
            case ValueType::String: return &text;
            case ValueType::Lss: return &block;
            case ValueType::None: return &bits;
        }
        return nullptr;
    }
    void Fill(Material& material) {
        bits = material.Bits();
        std::memcpy(&single, &bits, sizeof single);
        const uint64_t wide = uint64_t(material.Bits()) << 32 | material.Bits();
        std::memcpy(&number, &wide, sizeof number);
        text = WideString(material.Text());
        const std::u16string bytes = material.Text();
        blockBytes.assign(bytes.begin(), bytes.end());
        block = {uint32_t(blockBytes.size()), blockBytes.data()};
    }
};

// Six significant digits, as the tree keeps numbers.
template <typename Number>
bool ReadsBackAs(Number saved, Number loaded) {
    if (!std::isfinite(saved)) return true;  // their texts are no numbers to the reader
    const double tolerance = 5.1e-6 * std::fabs(double(saved)) + double(std::numeric_limits<Number>::denorm_min());
    return std::fabs(double(loaded) - double(saved)) <= tolerance;
}

bool SameValue(ValueType type, const Variable& saved, const Variable& loaded) {
    switch (type) {
        case ValueType::UInt:
        case ValueType::DWord:
        case ValueType::Int: return loaded.bits == saved.bits;
        case ValueType::Float: return ReadsBackAs(saved.single, loaded.single);
        case ValueType::Double: return ReadsBackAs(saved.number, loaded.number);
        case ValueType::String: return loaded.text.View() == saved.text.View();
        case ValueType::Lss:
            return loaded.block.size == saved.block.size && loaded.block.data != nullptr &&
                   (saved.block.size == 0 || std::memcmp(loaded.block.data, saved.block.data, saved.block.size) == 0);
        case ValueType::None: return loaded.bits == 0;  // untouched
    }
    return false;
}

struct DestroyTree {
    void operator()(enXml* node) const { DestroyNode(&node->node); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const std::size_t keyCount = data[0] % (kMaxEntries + 1), valueCount = data[1] % (kMaxEntries + 1);
    const bool noList = (data[2] & 1) != 0;
    std::u16string units((size - 3) / 2, u'\0');
    std::memcpy(units.data(), data + 3, units.size() * 2);
    const std::size_t listEnd = std::min(units.find(kListEnd), units.size());
    // The walk reads the list up to its terminator, as a C string.
    const std::u16string list = units.substr(0, std::min(listEnd, units.find(u'\0')));
    Material material(std::u16string_view(units).substr(std::min(listEnd + 1, units.size())));

    std::vector<std::u16string> keyNames;
    std::vector<const char16_t*> keys;
    for (std::size_t i = 0; i < keyCount; ++i) keyNames.push_back(u"K" + std::u16string(1, char16_t(u'a' + i)));
    for (const std::u16string& name : keyNames) keys.push_back(name.c_str());
    const std::vector<std::u16string_view> words = noList ? std::vector<std::u16string_view>{} : Words(list);
    std::vector<Variable> saved(valueCount), loaded(valueCount), resized(valueCount);
    std::vector<void*> savedPointers, loadedPointers, resizedPointers;
    for (std::size_t i = 0; i < valueCount; ++i) {
        const ValueType type = i < words.size() ? TypeOfWord(words[i]) : ValueType::None;
        saved[i].Fill(material);
        savedPointers.push_back(saved[i].For(type));
        loadedPointers.push_back(loaded[i].For(type));
        resizedPointers.push_back(resized[i].For(type));
    }
    const ValueList savedList{keys, noList ? nullptr : list.c_str(), savedPointers};

    std::size_t visited = 0;
    WalkValueList(savedList, [&](const ValueEntry& entry) {
        Require(visited < words.size() && entry.key == keys[visited] && entry.value == savedPointers[visited]);
        Require(entry.type == TypeOfWord(words[visited]));
        ++visited;
    });
    Require(visited == std::min({words.size(), keyCount, valueCount}));

    const std::unique_ptr<enXml, DestroyTree> node(enXml::Create());
    Require(SaveValues({nullptr, nullptr, nullptr, node.get()}, savedList) == 1);
    LoadValues({nullptr, nullptr, nullptr, node.get()}, {keys, savedList.types, loadedPointers});
    for (std::size_t i = 0; i < visited; ++i) Require(SameValue(TypeOfWord(words[i]), saved[i], loaded[i]));

    // Block sizes of the input's choosing: a load makes an array of the
    // claimed size up to the limit, and none beyond it.
    std::vector<uint32_t> claimed(visited);
    for (std::size_t i = 0; i < visited; ++i) {
        claimed[i] = material.Bits();
        if (TypeOfWord(words[i]) == ValueType::Lss)
            node->SetValueInt(WideString(LssSizeKey(keys[i])), int32_t(claimed[i]));
    }
    LoadValues({nullptr, nullptr, nullptr, node.get()}, {keys, savedList.types, resizedPointers});
    for (std::size_t i = 0; i < visited; ++i) {
        if (TypeOfWord(words[i]) != ValueType::Lss) continue;
        const LssValue& block = resized[i].block;
        Require(claimed[i] > kMaxLssBytes ? block.size == 0 && block.data == nullptr
                                          : block.size == claimed[i] && block.data != nullptr);
    }
    return 0;
}
