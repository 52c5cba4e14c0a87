// Language.ini, or the library it names, in the form of something other
// than a regular file: the module opens them while it loads, so any of
// them must give no language at once, never a host that waits for ever.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/language_library.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(10);

// Opening a FIFO's other end lets a reader blocked in its open go on, to
// the end of the file once that end is closed again.
void ReleaseReaderOf(const fs::path& fifo) { close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK)); }

TEST(LanguageFileKinds, AnythingButARegularFileGivesNoLanguageAtOnce) {
    ScratchFolder scratch;
    const fs::path fifo = scratch / "language.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(scratch / "folder.res");
    const fs::path iniNamingFifo = scratch / "Language.ini";
    WriteLanguageIni(iniNamingFifo, fifo.u16string());
    const fs::path iniNamingFolder = scratch / "Folder.ini";
    WriteLanguageIni(iniNamingFolder, (scratch / "folder.res").u16string());
    const struct {
        const char* what;
        fs::path ini;
    } cases[] = {
        {"library that is a FIFO", iniNamingFifo},
        {"library that is a folder", iniNamingFolder},
        {"Language.ini that is a FIFO", fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto loading = std::async(std::launch::async,
                                  [&] { return tremolo::app::LanguageLibrary::NamedIn(c.ini.u16string()).Loaded(); });
        if (loading.wait_for(kPatience) == std::future_status::timeout) {
            ADD_FAILURE() << "still opening after " << kPatience.count() << " s";
            ReleaseReaderOf(fifo);
        }
        EXPECT_FALSE(loading.get());
    }
}

}  // namespace
