#include "host/xml_preset_file.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

#include "host/file_bytes.h"
#include "host/host_error.h"
#include "host/utf16_text.h"

namespace {

// Everything a file can hold is kept, except white space between elements:
// the output is indented afresh.
constexpr unsigned kParseOptions = pugi::parse_full;
constexpr const char* kIndent = "  ";
// A file without a declaration is not given one.
constexpr unsigned kFormatOptions = pugi::format_indent | pugi::format_no_declaration;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line and column from 1, the column in characters, of a byte offset (into
// the file, as pugixml counts it, byte-order mark included).
std::string Position(std::string_view text, std::size_t offset) {
    if (text.starts_with(kByteOrderMark) && offset >= kByteOrderMark.size()) {
        text.remove_prefix(kByteOrderMark.size());
        offset -= kByteOrderMark.size();
    }
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

[[noreturn]] void NotWellFormed(const std::string& path, std::string_view text, std::ptrdiff_t offset,
                                const std::string& what) {
    throw HostError(path + " is not well-formed XML: " + Position(text, static_cast<std::size_t>(offset)) + ": " +
                    what);
}

// The tree holds UTF-16, so a faulty byte in a name or attribute would be
// written back as U+FFFD.
void RequireUtf8(const std::string& path, std::string_view text) {
    if (const std::optional<std::size_t> faulty = FirstFaultyUtf8(text))
        NotWellFormed(path, text, static_cast<std::ptrdiff_t>(*faulty), "a byte that is not UTF-8");
}

// What a reference may name: a character UTF-8 can carry, and not NUL,
// which would cut the text. The control characters that XML leaves out are
// taken as pugixml takes them (raw or as references) and written back as
// references.
bool IsReferableCharacter(unsigned long c) { return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

bool IsCharacterReference(std::string_view name) {
    const bool hex = name.starts_with("#x");
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return false;
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    return error == std::errc{} && end == digits.data() + digits.size() && IsReferableCharacter(value);
}

bool IsKnownEntity(std::string_view name) {
    static constexpr std::string_view kPredefined[] = {"lt", "gt", "amp", "apos", "quot"};
    return std::find(std::begin(kPredefined), std::end(kPredefined), name) != std::end(kPredefined);
}

// The first reference ("&name;") in a text that names neither a character
// nor one of XML's own entities. pugixml would pass an unknown entity
// through, to be written back as "&amp;name;", and decode a reference to no
// character into bytes that are not UTF-8 or into a NUL that cuts the text.
std::optional<std::string_view> FirstFaultyReference(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::size_t end = text.find_first_of("&; \t\r\n<", at + 1);
        if (end == std::string_view::npos || text[end] != ';') continue;  // a lone '&', kept as it is
        const std::string_view name = text.substr(at + 1, end - at - 1);
        if (name.starts_with('#') ? !IsCharacterReference(name) : !IsKnownEntity(name))
            return text.substr(at, end - at + 1);
    }
    return std::nullopt;
}

// Looks at the references as written, in a parse that leaves them so.
void RequireKnownReferences(const std::string& path, std::string_view text) {
    pugi::xml_document raw;
    if (!raw.load_buffer(text.data(), text.size(), kParseOptions & ~pugi::parse_escapes, pugi::encoding_utf8)) return;
    struct Walker : pugi::xml_tree_walker {
        std::optional<std::string_view> faulty;
        std::ptrdiff_t offset = 0;
        bool Check(std::string_view value, const pugi::xml_node& node) {
            faulty = FirstFaultyReference(value);
            offset = node.offset_debug();
            return !faulty;
        }
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_pcdata) return Check(node.value(), node);
            for (const pugi::xml_attribute& attribute : node.attributes())
                if (!Check(attribute.value(), node)) return false;
            return true;
        }
    } walker;
    raw.traverse(walker);
    if (walker.faulty)
        NotWellFormed(path, text, walker.offset,
                      "a reference to no character or to an unknown entity: " + std::string(*walker.faulty));
}

// pugixml takes a document of several root elements; XML does not.
void RequireOneRoot(const pugi::xml_document& dom, const std::string& path, std::string_view text) {
    bool seenRoot = false;
    for (const pugi::xml_node& node : dom.children()) {
        if (node.type() != pugi::node_element) continue;
        if (seenRoot)
            NotWellFormed(path, text, node.offset_debug(), "a second root element <" + std::string(node.name()) + ">");
        seenRoot = true;
    }
}

WideString Wide(const char* text) { return WideString(Utf16FromUtf8(text)); }
std::string Narrow(const WideString& text) { return Utf8FromUtf16(text.View()); }

std::string ElementName(const enXml& element) { return "<" + Narrow(element.name) + ">"; }

// XML names, simplified: every unit beyond ASCII is taken as a name
// character; of ASCII, letters, '_' and ':' start a name, and digits, '-'
// and '.' may follow.
bool IsNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
}
bool IsNameCharacter(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; }
bool IsXmlName(std::u16string_view name) {
    return !name.empty() && IsNameStart(name.front()) && std::all_of(name.begin(), name.end(), IsNameCharacter);
}

// A made element is written out: with a name XML cannot hold the file
// would no longer read.
void RequireXmlNames(const std::string& path, const NodeStep& step) {
    for (const std::u16string* name : {&step.name, step.attribute ? &step.attribute->name : nullptr})
        if (name != nullptr && !IsXmlName(*name))
            throw HostError(path + " cannot hold an element or attribute named '" + Utf8FromUtf16(*name) + "'");
}

// Collects the document's text; a stream would only note a failed write in
// a state bit.
class TextWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        if (failed_) return;
        try {
            text_.append(static_cast<const char*>(data), size);
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }
    std::string& text() { return text_; }

private:
    std::string text_;
    bool failed_ = false;
};

// Whether element, at depth, or an element below it lies deeper than limit.
bool NestsDeeperThan(const enXml& element, std::size_t depth, std::size_t limit) {
    if (depth > limit) return true;
    for (const coTree* child = element.node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (NestsDeeperThan(*enXml::FromNode(const_cast<coTree*>(child)), depth + 1, limit)) return true;
    return false;
}

[[noreturn]] void OutOfMemory(const std::string& path) {

    throw HostError("cannot write " + path + ": out of memory");
}

}  // namespace

XmlPresetFile::XmlPresetFile(std::string path, WhenMissing whenMissing) : path_(std::move(path)) {
    const std::optional<std::string> text =
        whenMissing == WhenMissing::Refuse ? ReadExistingFile(path_) : ReadFileIfPresent(path_);
    if (!text) {
        const pugi::xml_node declaration = Made(dom_.append_child(pugi::node_declaration));
        SetAttribute(declaration, "version", "1.0");
        SetAttribute(declaration, "encoding", "UTF-8");
        return;
    }
    RequireUtf8(path_, *text);
    RequireKnownReferences(path_, *text);
    byteOrderMark_ = text->starts_with(kByteOrderMark);
    const pugi::xml_parse_result parsed =
        dom_.load_buffer(text->data(), text->size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed) NotWellFormed(path_, *text, parsed.offset, parsed.description());
    RequireOneRoot(dom_, path_, *text);
    const pugi::xml_node rootDom = dom_.document_element();
    root_.reset(enXml::Create());
    root_->name = Wide(rootDom.name());
    Fill(*root_, rootDom, 1);
}

enXml* XmlPresetFile::Find(const NodePath& path) { return Walk(path, Missing::Stop); }

enXml& XmlPresetFile::FindOrMake(const NodePath& path) { return *Walk(path, Missing::Make); }

std::string XmlPresetFile::SavedText() {
    if (root_ && NestsDeeperThan(*root_, 1, kMaxElementDepth))
        throw HostError(path_ + " would nest elements deeper than " + std::to_string(kMaxElementDepth) +
                        ", which it could not read again (a preset's values go one below its element)");
    if (root_) {
        const pugi::xml_node rootDom = DomOf(*root_);
        CopyIntoDom(*root_, rootDom ? rootDom : Made(dom_.append_child(Narrow(root_->name).c_str())));
    }
    TextWriter writer;
    dom_.save(writer, kIndent, kFormatOptions | (byteOrderMark_ ? pugi::format_write_bom : 0), pugi::encoding_utf8);
    if (writer.failed()) OutOfMemory(path_);
    return std::move(writer.text());
}

template <typename Node>
Node XmlPresetFile::Made(Node node) const {
    if (!node) OutOfMemory(path_);
    return node;
}

void XmlPresetFile::SetAttribute(pugi::xml_node node, const char* name, const char* value) const {
    if (!Made(node.append_attribute(name)).set_value(value)) OutOfMemory(path_);
}

// Without steps the path names the root, which a new file calls <preset>.
enXml* XmlPresetFile::Walk(const NodePath& path, Missing missing) {
    static const NodeStep kNewRoot{u"preset", std::nullopt, 1};
    const NodeStep& rootStep = path.steps.empty() ? kNewRoot : path.steps.front();
    if (!root_ && missing == Missing::Make) {
        RequireXmlNames(path_, rootStep);
        root_.reset(CreateElement(rootStep));
    }
    if (!root_) return nullptr;
    if (!path.steps.empty() && !Matches(*root_, rootStep)) {
        if (missing == Missing::Stop) return nullptr;
        throw HostError(path_ + " cannot hold " + path.text + ": its root element is " + ElementName(*root_));
    }
    enXml* node = root_.get();
    for (std::size_t i = 1; i < path.steps.size() && node != nullptr; ++i) {
        enXml* next = FindChild(*node, path.steps[i]);
        if (next == nullptr && missing == Missing::Make) {
            RequireXmlNames(path_, path.steps[i]);
            next = AppendChild(*node, path.steps[i]);
            if (next == nullptr)
                throw HostError(path_ + " has no " + path.text + ", and a new <" + Utf8FromUtf16(path.steps[i].name) +
                                "> in " + ElementName(*node) + " would not be number " +
                                std::to_string(path.steps[i].position));
        }
        node = next;
    }
    return node;
}

void XmlPresetFile::Fill(enXml& element, const pugi::xml_node& dom, std::size_t depth) {
    if (depth > kMaxElementDepth)
        throw HostError(path_ + " nests elements deeper than " + std::to_string(kMaxElementDepth));
    domOf_.emplace(&element, dom);
    for (const pugi::xml_attribute& attribute : dom.attributes())
        element.attributes.Append(Wide(attribute.name()), Wide(attribute.value()));
    for (const pugi::xml_node& child : dom.children())
        if (child.type() == pugi::node_element) Fill(*element.CreateChild(Wide(child.name())), child, depth + 1);
}

// A new element goes right after its previous sibling element, which keeps
// the tree's order: the tree only ever gains elements at the end of a list.
void XmlPresetFile::CopyIntoDom(const enXml& element, pugi::xml_node dom) {
    domOf_.emplace(&element, dom);
    dom.remove_attributes();
    for (const XmlAttribute& attribute : element.attributes.Records())
        SetAttribute(dom, Narrow(attribute.name).c_str(), Narrow(attribute.value).c_str());
    pugi::xml_node previous;
    for (coTree* node = element.node.GetFirstChild(); node != nullptr; node = node->GetNextSibling()) {
        const enXml& child = *enXml::FromNode(node);
        pugi::xml_node childDom = DomOf(child);
        if (!childDom) {
            const std::string name = Narrow(child.name);
            childDom = Made(previous ? dom.insert_child_after(name.c_str(), previous) : dom.append_child(name.c_str()));
        }
        CopyIntoDom(child, childDom);
        previous = childDom;
    }
}

pugi::xml_node XmlPresetFile::DomOf(const enXml& element) const {
    const auto found = domOf_.find(&element);
    return found == domOf_.end() ? pugi::xml_node() : found->second;
}
