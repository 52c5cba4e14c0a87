#include "tests/reliability/save_cases.h"

const SaveCase kSaveCases[3] = {
    {"INI file", "presets.ini",
     "; kept\r\n[Other]\r\nDryOut=10\r\n[P]\r\nDryOut=50\r\nVolL=80\r\nVolR=80\r\nLFrec=900\r\nRFrec=900\r\n"
     "InvertL=0\r\nInvertR=0\r\nDisMain=0\r\nLockCh=0\r\n",
     {"preset", "save", "--preset", "@presets.ini", "--section", "P", "--set", "DryOut=0.25", "--set", "LFrec=4.5"}},
    {"registry file", "presets.reg",
     "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tremolo\\Other]\r\n"
     "\"DryOut\"=dword:0000000a\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tremolo\\P]\r\n\"DryOut\"=dword:00000032\r\n",
     {"preset", "save", "--registry", "@presets.reg", "--key", "HKCU\\Software\\Tremolo\\P", "--set", "DryOut=0.25"}},
    {"XML file", "presets.xml",
     "<?xml version=\"1.0\"?>\n<!-- kept -->\n<presets>\n  <preset name=\"Other\"><DryOut Value=\"10\"/></preset>\n"
     "  <preset name=\"P\"><DryOut Value=\"50\"/></preset>\n</presets>\n",
     {"preset", "save", "--xml", "@presets.xml", "--node", "presets/preset[@name=P]", "--set", "VolL=0.3"}},
};

std::vector<std::string> InScratch(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> resolved;
    for (const std::string& a : arguments) resolved.push_back(a.starts_with('@') ? (folder / a.substr(1)).string() : a);
    return resolved;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}
