// The tree store of the value lists: one child element per entry, the value
// in its "Value" attribute, two children for LSS.
#include "presets/value_list.h"
#include "xmltree/xml_tree.h"

namespace {

void LoadLss(const enXml& tree, const char16_t* key, LssValue& lss) {
    int32_t size = 0;
    if (!tree.GetValueInt(WideString(LssSizeKey(key)), &size)) {
        lss = {0, nullptr};
        return;
    }
    // The data child may be missing or hold fewer digits: the rest stays zero.
    if (NewLssArray(static_cast<uint32_t>(size), lss))
        tree.GetValueBytes(WideString(LssDataKey(key)), lss.data, size);
}

void LoadEntry(const enXml& tree, const ValueEntry& e) {
    const WideString key(e.key);
    switch (e.type) {
        case ValueType::UInt:
        case ValueType::DWord:
        case ValueType::Int:
            tree.GetValueInt(key, static_cast<int32_t*>(e.value));
            break;
        case ValueType::Float:
            tree.GetValueFloat(key, static_cast<float*>(e.value));
            break;
        case ValueType::Double:
            tree.GetValueDouble(key, static_cast<double*>(e.value));
            break;
        case ValueType::String:
            tree.GetValueString(key, *static_cast<WideString*>(e.value));
            break;
        case ValueType::Lss:
            LoadLss(tree, e.key, *static_cast<LssValue*>(e.value));
            break;
        case ValueType::None:
            break;
    }
}

void SaveEntry(enXml& tree, const ValueEntry& e) {
    const WideString key(e.key);
    switch (e.type) {
        case ValueType::UInt:
        case ValueType::DWord:
        case ValueType::Int:
            tree.SetValueInt(key, *static_cast<const int32_t*>(e.value));
            break;
        case ValueType::Float:
            tree.SetValueFloat(key, *static_cast<const float*>(e.value));
            break;
        case ValueType::Double:
            tree.SetValueDouble(key, *static_cast<const double*>(e.value));
            break;
        case ValueType::String:
            tree.SetValueString(key, *static_cast<const WideString*>(e.value));
            break;
        case ValueType::Lss: {
            const auto& lss = *static_cast<const LssValue*>(e.value);
            tree.SetValueInt(WideString(LssSizeKey(e.key)), static_cast<int32_t>(lss.size));
            tree.SetValueBytes(WideString(LssDataKey(e.key)), lss.data, static_cast<int32_t>(lss.size));
            break;
        }
        case ValueType::None:
            break;
    }
}

}  // namespace

void LoadFromTree(const enXml& tree, const ValueList& list) {
    WalkValueList(list, [&](const ValueEntry& e) { LoadEntry(tree, e); });
}

void SaveToTree(enXml& tree, const ValueList& list) {
    WalkValueList(list, [&](const ValueEntry& e) { SaveEntry(tree, e); });
}
