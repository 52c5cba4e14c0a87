// lilv's command-line hosts, run on the built bundle alone.
#pragma once

#include <string>
#include <vector>

#include "tests/host/host_runner.h"

// lv2apply or lv2info with the search path on the build's bundle folder, so
// that no installed copy can answer.
// `environment` adds settings of the test's own.
HostRun RunLv2Tool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
