// The presets a preset file holds, by the names the options pick them out
// with: for checking that a named preset exists (the plug-in would quietly
// take the defaults), for saying what there is instead, and for preset list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class enXml;

// An INI file's section names, in file order, the first of each name only.
// Empty when the bytes are no INI text: a NUL in them, or no section line.
std::vector<std::string> IniSectionNames(std::string_view bytes);

// Matched as the plug-in's profile reader matches them: without the blanks
// around them and without regard to ASCII case.
bool SameIniSection(std::string_view a, std::string_view b);

// The paths (as --node takes them) of the elements under and including
// root that hold a child named as a parameter: the presets of an XML file.
std::vector<std::string> XmlPresetPaths(const enXml& root);

// "Gentle, Deep stereo, Helicopter", or "nothing".
std::string NameList(const std::vector<std::string>& names);
