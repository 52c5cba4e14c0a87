// The presets a preset file holds, by the names the options pick them out
// with: for checking that a named preset exists (the plug-in would quietly
// take the defaults), for saying what there is instead, and for preset list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class enXml;

// An INI file's sections, in file order, the first of each name only, each
// with all the text that the plug-in reads of it. Empty when the bytes are
// no INI text: a NUL in them, or no section line.
struct IniSection {
    std::string name;
    std::u16string text;
};
std::vector<IniSection> IniSections(std::string_view bytes);

// Matched as the plug-in's profile reader matches them: without the blanks
// around them and without regard to ASCII case.
bool SameIniSection(std::string_view a, std::string_view b);

// The elements under and including root that hold a child named as a
// parameter, the presets of an XML file, with their paths as --node takes
// them, in document order.
struct XmlPresetElement {
    std::string path;
    enXml* element;
};
std::vector<XmlPresetElement> XmlPresetElements(enXml& root);


// "Gentle, Deep stereo, Helicopter", or "nothing".
std::string NameList(const std::vector<std::string>& names);
