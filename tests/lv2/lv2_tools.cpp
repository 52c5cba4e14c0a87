#include "tests/lv2/lv2_tools.h"

HostRun RunLv2Tool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& settings) {
    std::vector<std::string> environment{"LV2_PATH=" TREMOLO_LV2_PATH};
    environment.insert(environment.end(), settings.begin(), settings.end());
    // The tools are not instrumented: the sanitizers' runtime must come first
    // for them to load an instrumented module.
    const std::string preload = TREMOLO_LV2_TOOL_PRELOAD;
    if (!preload.empty()) environment.push_back("LD_PRELOAD=" + preload);
    return RunProgram(tool, arguments, environment);
}
