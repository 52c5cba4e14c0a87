#include "host/preset_catalogue.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "host/preset_parameters.h"
#include "host/utf16_text.h"
#include "platform/portable/ini_document.h"
#include "platform/portable/ini_text.h"
#include "xmltree/xml_tree.h"

namespace {

constexpr std::u16string_view kBlanks = u" \t";

std::u16string_view Trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool HoldsParameter(const enXml& element) {
    return std::any_of(Parameters().begin(), Parameters().end(), [&](const ParameterInfo& parameter) {
        return element.FindChild(WideString(Utf16FromUtf8(parameter.key))) != nullptr;
    });
}

// The step that picks the element out among its siblings: by its name
// attribute when it has one, else by its place among those of its name.
std::string StepOf(const enXml& element) {
    const std::string name = Utf8FromUtf16(element.name.View());
    WideString attribute;
    if (element.GetAttribute(u"name", attribute)) return name + "[@name=" + Utf8FromUtf16(attribute.View()) + "]";
    std::size_t position = 1;
    for (const coTree* node = element.node.parent != nullptr ? element.node.parent->GetFirstChild() : nullptr;
         node != nullptr && node != &element.node; node = node->GetNextSibling())
        position += enXml::FromNode(const_cast<coTree*>(node))->name.View() == element.name.View();
    return position == 1 ? name : name + "[" + std::to_string(position) + "]";
}

void CollectPresets(const enXml& element, const std::string& path, std::vector<std::string>& paths) {
    if (HoldsParameter(element)) paths.push_back(path);
    for (coTree* child = element.node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        const enXml& next = *enXml::FromNode(child);
        CollectPresets(next, path + "/" + StepOf(next), paths);
    }
}

}  // namespace

std::vector<std::string> IniSectionNames(std::string_view bytes) {
    const tremolo::platform::IniDocument document(tremolo::platform::DecodeIniFile(bytes).text);
    if (document.Text().find(u'\0') != std::u16string::npos) return {};
    std::vector<std::string> names;
    for (std::u16string_view section : document.SectionNames())
        names.push_back(Utf8FromUtf16(section));
    return names;
}

bool SameIniSection(std::string_view a, std::string_view b) {
    const std::u16string wideA = Utf16FromUtf8(a), wideB = Utf16FromUtf8(b);
    return SameIgnoringAsciiCase(Trimmed(wideA), Trimmed(wideB));
}

std::vector<std::string> XmlPresetPaths(const enXml& root) {
    std::vector<std::string> paths;
    CollectPresets(root, StepOf(root), paths);
    return paths;
}

std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "nothing" : list;
}
