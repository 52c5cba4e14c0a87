// Elements of an XML preset file, named from the root element down:
//   presets/preset              the first <preset> in <presets>
//   presets/preset[2]           the second
//   presets/preset[@name=Deep]  the first whose attribute name is "Deep"
// Names and attribute values match exactly, as XML compares them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class enXml;

// Deeper elements are refused: no preset file needs them, and every walk
// of the tree recurses.
inline constexpr std::size_t kMaxElementDepth = 256;

struct NodeStep {
    struct Attribute {
        std::u16string name;
        std::u16string value;
    };
    std::u16string name;
    std::optional<Attribute> attribute;  // only elements that carry it count
    std::size_t position = 1;            // among the elements that count, from 1
};

struct NodePath {
    std::string text;             // as given, for messages
    std::vector<NodeStep> steps;  // the first names the root element; none: the root
};

// Throws UsageError naming `option` when the text is no such path.
NodePath ParseNodePath(std::string_view text, std::string_view option);

bool Matches(const enXml& element, const NodeStep& step);

// The step's element among the children of parent, or null.
enXml* FindChild(const enXml& parent, const NodeStep& step);

// Appends the step's element to parent, with the step's attribute; null,
// with nothing appended, when it would not be the element the step names
// (the third of a name when there is only one).
enXml* AppendChild(enXml& parent, const NodeStep& step);

// A new element the step names, with the step's attribute, to be destroyed
// by DestroyNode.
enXml* CreateElement(const NodeStep& step);
