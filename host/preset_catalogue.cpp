#include "host/preset_catalogue.h"

#include <algorithm>
#include <unordered_map>


#include "base/ascii_case.h"
#include "host/preset_parameters.h"
#include "host/utf16_text.h"
#include "text/ini_document.h"
#include "text/ini_text.h"
#include "text/trimming.h"
#include "xmltree/xml_tree.h"

namespace {

using tremolo::text::kSpaceAndTab;
using tremolo::text::Trimmed;

bool HoldsParameter(const enXml& element) {
    return std::any_of(Parameters().begin(), Parameters().end(), [&](const ParameterInfo& parameter) {
        return element.FindChild(WideString(Utf16FromUtf8(parameter.key))) != nullptr;
    });
}

// The step that picks the element out among its siblings: by its name
// attribute when it has one, else by its place among those of its name.
std::string StepOf(const enXml& element, std::size_t position) {
    const std::string name = Utf8FromUtf16(element.name.View());
    WideString attribute;
    if (element.GetAttribute(u"name", attribute)) return name + "[@name=" + Utf8FromUtf16(attribute.View()) + "]";
    return position == 1 ? name : name + "[" + std::to_string(position) + "]";
}

// Each child's place among those of its name is counted on the way, so
// that an element of many children is walked once.
void CollectPresets(enXml& element, const std::string& path, std::vector<XmlPresetElement>& found) {
    if (HoldsParameter(element)) found.push_back({path, &element});
    std::unordered_map<std::u16string_view, std::size_t> seen;
    for (coTree* child = element.node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        enXml& next = *enXml::FromNode(child);
        CollectPresets(next, path + "/" + StepOf(next, ++seen[next.name.View()]), found);
    }
}

}  // namespace

std::vector<IniSection> IniSections(std::string_view bytes) {
    const tremolo::text::IniDocument document(tremolo::text::DecodeIniFile(bytes).text);
    if (document.Text().find(u'\0') != std::u16string::npos) return {};
    std::vector<IniSection> sections;
    for (const auto& section : document.Sections())
        sections.push_back({Utf8FromUtf16(section.name), std::u16string(section.text)});
    return sections;
}

bool SameIniSection(std::string_view a, std::string_view b) {
    const std::u16string wideA = Utf16FromUtf8(a), wideB = Utf16FromUtf8(b);
    return SameIgnoringAsciiCase(Trimmed(wideA, kSpaceAndTab), Trimmed(wideB, kSpaceAndTab));
}

std::vector<XmlPresetElement> XmlPresetElements(enXml& root) {
    std::vector<XmlPresetElement> found;
    CollectPresets(root, StepOf(root, 1), found);
    return found;
}

std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "nothing" : list;
}
