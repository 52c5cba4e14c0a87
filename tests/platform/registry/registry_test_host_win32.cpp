// The host's side on Windows: the system's reg.exe, run as a separate
// program, so that nothing of ours is between the test and the registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/platform/registry/registry_test_host.h"

namespace {

// Test key paths and names are ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

int RunReg(const std::string& arguments) { return std::system(("reg " + arguments + " >NUL 2>&1").c_str()); }

}  // namespace

HKEY CurrentUserKey() { return reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_MIN + 1)); }

std::u16string NewTestKeyPath() {
    std::random_device random;
    const std::string number = std::to_string(random()) + std::to_string(random());
    return u"Software\\TremoloTest\\" + std::u16string(number.begin(), number.end());
}

void SetDwordDirectly(const std::u16string& path, const std::u16string& name, uint32_t value) {
    ASSERT_EQ(RunReg("add \"HKCU\\" + Narrow(path) + "\" /v \"" + Narrow(name) + "\" /t REG_DWORD /d " +
                     std::to_string(value) + " /f"),
              0);
}

void DeleteTestKey(const std::u16string& path) { RunReg("delete \"HKCU\\" + Narrow(path) + "\" /f"); }
