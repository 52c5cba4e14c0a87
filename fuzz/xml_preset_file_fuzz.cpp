// Any bytes as the reference host's XML preset file: read or refused with
// an error naming the file, never anything else. A file that reads, with an
// element found or made at any path and a value set in it, saves into a
// file that reads back into the same elements and attributes.
//
// Input: the file, optionally followed by 0x1F and an element path.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "host/host_error.h"
#include "host/node_path.h"
#include "host/staged_output.h"
#include "host/xml_preset_file.h"

namespace {

namespace fs = std::filesystem;

// One file per fuzzing process, rewritten for each input.
const std::string& ScratchFile() {
    static const std::string path = [] {
        std::string folder = (fs::temp_directory_path() / "xml_preset_file_fuzz.XXXXXX").string();
        Require(mkdtemp(folder.data()) != nullptr);
        return folder + "/presets.xml";
    }();
    return path;
}

void WriteScratch(std::string_view bytes) {
    std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

bool SameElements(const enXml& a, const enXml& b) {
    if (a.name.View() != b.name.View() || a.attributes.Count() != b.attributes.Count()) return false;
    for (std::size_t i = 0; i < a.attributes.Count(); ++i) {
        const XmlAttribute &x = a.attributes.Records()[i], &y = b.attributes.Records()[i];
        if (x.name.View() != y.name.View() || x.value.View() != y.value.View()) return false;
    }
    const coTree *x = a.node.GetFirstChild(), *y = b.node.GetFirstChild();
    for (; x != nullptr && y != nullptr; x = x->GetNextSibling(), y = y->GetNextSibling())
        if (!SameElements(*enXml::FromNode(const_cast<coTree*>(x)), *enXml::FromNode(const_cast<coTree*>(y))))
            return false;
    return x == nullptr && y == nullptr;
}

std::optional<NodePath> PathOf(std::string_view text) {
    try {
        return ParseNodePath(text, "--node");
    } catch (const UsageError&) {
        return std::nullopt;
    }
}

void EditAndSave(XmlPresetFile& file, const NodePath& path) {
    try {
        file.Find(path);
        file.FindOrMake(path).SetAttribute(u"Value", u"<&\"'>");
    } catch (const HostError&) {
        return;  // no such element can be made here
    }
    {
        FileReplacement replacement(ScratchFile());
        ReplaceOrThrow(replacement, file.SavedText());
    }
    std::optional<XmlPresetFile> again;
    try {
        again.emplace(ScratchFile(), XmlPresetFile::WhenMissing::Refuse);
    } catch (const HostError&) {
        std::abort();  // the host wrote a file it cannot read
    }
    const enXml* saved = file.Find(NodePath{});
    const enXml* read = again->Find(NodePath{});
    Require(saved != nullptr && read != nullptr && SameElements(*saved, *read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t separator = std::min(bytes.find('\x1F'), bytes.size());
    WriteScratch(bytes.substr(0, separator));
    // An argument ends at its first NUL, as a C string does.
    std::string_view pathText = bytes.substr(std::min(separator + 1, bytes.size()));
    pathText = pathText.substr(0, pathText.find('\0'));
    const std::optional<NodePath> path = PathOf(pathText);
    try {
        XmlPresetFile file(ScratchFile(), XmlPresetFile::WhenMissing::Refuse);
        if (path) EditAndSave(file, *path);
    } catch (const UsageError&) {
        std::abort();  // a file's fault is no command-line fault
    } catch (const HostError&) {
        // refused, naming the file
    }
    return 0;
}
