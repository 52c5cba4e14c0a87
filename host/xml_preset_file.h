// An XML file of presets. The file is parsed into a DOM that keeps all of
// it (comments, text, processing instructions, the declaration), and its
// elements with their attributes are copied, in order, into the element
// tree that the plug-in reads and writes. Saving copies the tree back into
// the DOM, so whatever the tree cannot hold survives as it was.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <unordered_map>

#include "host/effect_record.h"
#include "host/node_path.h"

class XmlPresetFile {
public:
    enum class WhenMissing { Refuse, StartEmpty };

    // Throws HostError naming the file (with line and column when it is not
    // well-formed UTF-8 XML) when it cannot be read.
    XmlPresetFile(std::string path, WhenMissing whenMissing);
    XmlPresetFile(const XmlPresetFile&) = delete;
    XmlPresetFile& operator=(const XmlPresetFile&) = delete;

    // The element at path, or null when there is none.
    enXml* Find(const NodePath& path);
    // The element at path, made with whatever is missing on the way to it.
    // Throws HostError when the path names no element that can be made.
    enXml& FindOrMake(const NodePath& path);

    // The file's new text: the DOM, updated from the tree. Throws HostError
    // naming the file when any part of it could not be made (out of memory),
    // and when the reader would refuse it, for elements nested deeper than
    // kMaxElementDepth.
    std::string SavedText();

private:
    enum class Missing { Stop, Make };
    enXml* Walk(const NodePath& path, Missing missing);
    // Gives element the attributes and the child elements of dom.
    void Fill(enXml& element, const pugi::xml_node& dom, std::size_t depth);
    // Makes dom's attributes and child elements those of element, adding
    // DOM elements for the tree's new ones.
    void CopyIntoDom(const enXml& element, pugi::xml_node dom);
    // The node, or HostError when the DOM could not make it.
    template <typename Node>
    Node Made(Node node) const;
    void SetAttribute(pugi::xml_node node, const char* name, const char* value) const;
    pugi::xml_node DomOf(const enXml& element) const;

    std::string path_;
    bool byteOrderMark_ = false;  // pugixml drops it; it is written back
    pugi::xml_document dom_;
    XmlTree root_;  // null while the document has no root element
    // The DOM element that each tree element was read from or written to.
    std::unordered_map<const enXml*, pugi::xml_node> domOf_;
};
