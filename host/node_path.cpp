#include "host/node_path.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "host/host_error.h"
#include "host/utf16_text.h"
#include "xmltree/xml_tree.h"

namespace {

class StepParser {
public:
    StepParser(std::string_view path, std::string_view option) : path_(path), option_(option) {}

    // Reads the step at the front of rest and removes it with its '/'.
    NodeStep Read(std::string_view& rest) const {
        const std::size_t nameEnd = std::min(rest.find_first_of("[/"), rest.size());
        NodeStep step{Utf16FromUtf8(rest.substr(0, nameEnd)), std::nullopt, 1};
        if (step.name.empty()) Refuse("has an empty element name");
        rest.remove_prefix(nameEnd);
        if (rest.starts_with('[')) ReadPredicate(rest, step);
        if (!rest.empty()) {
            if (!rest.starts_with('/')) Refuse("has text after ']'");
            rest.remove_prefix(1);
            if (rest.empty()) Refuse("ends with '/'");
        }
        return step;
    }

    [[noreturn]] void Refuse(const std::string& what) const {
        throw UsageError(std::string(option_) + " '" + std::string(path_) + "' " + what +
                         "; write it as presets/preset, presets/preset[2] or presets/preset[@name=Deep]");
    }

private:
    // [N] or [@name=value], the '[' at the front of rest.
    void ReadPredicate(std::string_view& rest, NodeStep& step) const {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) Refuse("has a '[' without ']'");
        const std::string_view inside = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (inside.starts_with('@'))
            step.attribute = ReadAttribute(inside.substr(1));
        else
            step.position = ReadPosition(inside);
    }

    NodeStep::Attribute ReadAttribute(std::string_view text) const {
        const std::size_t equals = text.find('=');
        if (equals == 0 || equals == std::string_view::npos) Refuse("has no name=value after '@'");
        return {Utf16FromUtf8(text.substr(0, equals)), Utf16FromUtf8(text.substr(equals + 1))};
    }

    std::size_t ReadPosition(std::string_view text) const {
        std::size_t position = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), position);
        if (error != std::errc{} || end != text.data() + text.size() || position == 0) Refuse("counts elements from 1");
        return position;
    }

    std::string_view path_;
    std::string_view option_;
};

bool HasAttribute(const enXml& element, const NodeStep::Attribute& wanted) {
    const auto records = element.attributes.Records();
    return std::any_of(records.begin(), records.end(), [&](const XmlAttribute& a) {
        return a.name.View() == wanted.name && a.value.View() == wanted.value;
    });
}

std::size_t CountMatches(const enXml& parent, const NodeStep& step) {
    std::size_t count = 0;
    for (coTree* child = parent.node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        count += Matches(*enXml::FromNode(child), step);
    return count;
}

struct UnlinkedElement {
    void operator()(enXml* element) const noexcept { DestroyNode(&element->node); }
};

}  // namespace

NodePath ParseNodePath(std::string_view text, std::string_view option) {
    const StepParser parser(text, option);
    NodePath path{std::string(text), {}};
    for (std::string_view rest = text; !rest.empty();) {
        if (path.steps.size() == kMaxElementDepth)
            parser.Refuse("is deeper than " + std::to_string(kMaxElementDepth) + " elements");
        path.steps.push_back(parser.Read(rest));
    }
    if (!path.steps.empty() && path.steps.front().position != 1) parser.Refuse("names a second root element");
    return path;
}

bool Matches(const enXml& element, const NodeStep& step) {
    return element.name.View() == step.name && (!step.attribute || HasAttribute(element, *step.attribute));
}

enXml* FindChild(const enXml& parent, const NodeStep& step) {
    std::size_t seen = 0;
    for (coTree* child = parent.node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        enXml* element = enXml::FromNode(child);
        if (Matches(*element, step) && ++seen == step.position) return element;
    }
    return nullptr;
}

enXml* AppendChild(enXml& parent, const NodeStep& step) {
    if (CountMatches(parent, step) + 1 != step.position) return nullptr;
    std::unique_ptr<enXml, UnlinkedElement> child(CreateElement(step));
    parent.node.AddChild(&child->node, nullptr);
    return child.release();
}

enXml* CreateElement(const NodeStep& step) {
    std::unique_ptr<enXml, UnlinkedElement> element(enXml::Create());
    element->name = WideString(step.name);
    if (step.attribute) element->SetAttribute(WideString(step.attribute->name), WideString(step.attribute->value));
    return element.release();
}
