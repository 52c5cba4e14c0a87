// An X server of the test's own, on no network port: the windows a test
// opens there are seen by no one and disturb no one's.
#pragma once

#include <filesystem>
#include <string>

#include "tests/lv2/jack_session.h"

class PrivateDisplay {
public:
    // The server writes the display's number on a line of its own once it
    // accepts clients, after what it said of the displays it passed by
    // (those of other servers).
    PrivateDisplay(const std::string& xvfb, const std::filesystem::path& folder, const std::string& screen = "1024x768x24")
        : server_(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, {}, folder / "xvfb.log", false) {
        WaitFor([&] {
            name_ = NumberIn(server_.Log());
            return !name_.empty() || !server_.Running();
        });
    }
    // Empty when the server did not start.
    const std::string& Name() const { return name_; }

private:
    static std::string NumberIn(const std::string& log) {
        for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
            if (end > start && log.find_first_not_of("0123456789", start) == end)
                return ":" + log.substr(start, end - start);
        return "";
    }

    BackgroundProgram server_;
    std::string name_;
};
