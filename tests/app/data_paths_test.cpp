// The data folder on this system's file system: which folders are made and
// which path comes back.
#include <gtest/gtest.h>

#include <optional>

#include "app/data_paths.h"
#include "app/path_rules.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const char16_t kSeparator = tremolo::platform::kSystemPathForm.separator;

void RemoveIfEmpty(const fs::path& folder) {
    std::error_code ignored;
    fs::remove(folder, ignored);
}

class DataFolder : public ::testing::Test {
protected:
    ~DataFolder() override {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(company, ignored))
            if (entry.path().filename().string().starts_with(product)) fs::remove_all(entry.path(), ignored);
    }

    // Natively the whole common folder is a scratch folder of this test.
    bool ChosenCommonFolder() const { return common == scratch.path(); }

    std::u16string SettingsFile(std::string_view content) const {
        WriteFileBytes(scratch / "appdatadefault.ini", content);
        return scratch.File("appdatadefault.ini");
    }

    std::u16string DataFilePath(const char16_t* fileName, const char16_t* productName,
                                const std::u16string& settingsFile) const {
        return tremolo::app::GetDataFilePath(fileName, productName, nullptr, settingsFile);
    }

    ScratchFolder scratch;
    const fs::path common = UseCommonDataFolder(scratch.path());
    const fs::path company = common / "Quorvel";
    const std::string product = UniqueName("tremolo-data-test-");
    const std::u16string product16 = fs::path(product).u16string();
};

TEST_F(DataFolder, NullFileNameMakesNoFolder) {
    EXPECT_EQ(tremolo::app::GetDataFilePath(nullptr, product16.c_str(), nullptr), u"");
    EXPECT_FALSE(fs::exists(company / product));
    if (ChosenCommonFolder()) {
        EXPECT_FALSE(fs::exists(company));
    }
}

TEST_F(DataFolder, ProductNameFromTheSettingsFile) {
    const std::string longName = product + std::string(120, 'y');
    const struct {
        const char* what;
        std::optional<std::string> content;  // none: no settings file
        std::string folder;
    } cases[] = {
        {"no settings file", std::nullopt, "Brisolde 5.0"},
        {"name given", "[General]\r\nName=" + product + "\r\n", product},
        {"other section", "[Other]\r\nName=elsewhere\r\n", "Brisolde 5.0"},
        {"name cut to 98 characters", "[General]\r\nName=" + longName + "\r\n", longName.substr(0, 98)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Where the test cannot choose the common folder, the default
        // product folder may be there from a plug-in load.
        RemoveIfEmpty(company / c.folder);
        fs::remove(scratch / "appdatadefault.ini");
        const std::u16string settings = c.content ? SettingsFile(*c.content) : scratch.File("appdatadefault.ini");
        EXPECT_EQ(DataFilePath(u"Language.ini", nullptr, settings), (company / c.folder / "Language.ini").u16string());
        EXPECT_TRUE(fs::is_directory(company / c.folder));
    }
}

TEST_F(DataFolder, GivenProductNameReadsNoFile) {
    const std::u16string settings = SettingsFile("[General]\r\nName=" + product + "-from-file\r\n");
    EXPECT_EQ(DataFilePath(u"Language.ini", product16.c_str(), settings),
              (company / product / "Language.ini").u16string());
    EXPECT_TRUE(fs::is_directory(company / product));
    EXPECT_FALSE(fs::exists(company / (product + "-from-file")));
}

TEST_F(DataFolder, EmptyNameGivesTheCompanyFolderAndTwoSeparators) {
    const std::u16string settings = SettingsFile("[General]\r\nName=\r\n");
    const std::u16string expected = company.u16string() + kSeparator + kSeparator + u"Language.ini";
    EXPECT_EQ(DataFilePath(u"Language.ini", nullptr, settings), expected);
    EXPECT_TRUE(fs::is_directory(company));
}

TEST_F(DataFolder, OverLongPathsAreRefusedWhole) {
    const std::size_t companyChars = company.u16string().size();
    // The name that makes the product folder's path exactly `chars` long.
    const auto productOfLength = [&](std::size_t chars) { return product + std::string(chars - companyChars - 1 - product.size(), 'z'); };
    const struct {
        const char* what;
        std::size_t productPathChars;
        std::u16string fileName;
        bool refused;
    } cases[] = {
        {"product folder too long", tremolo::app::kMaxPathChars + 1, u"a", true},
        {"file path one too long", tremolo::app::kMaxPathChars - 2, u"ab", true},
        {"file path just fits", tremolo::app::kMaxPathChars - 2, u"a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = productOfLength(c.productPathChars);
        const std::u16string name16 = fs::path(name).u16string();
        const std::u16string expected = (company / name).u16string() + kSeparator + c.fileName;
        EXPECT_EQ(DataFilePath(c.fileName.c_str(), name16.c_str(), u""), c.refused ? u"" : expected);
        if (c.productPathChars > tremolo::app::kMaxPathChars) {
            EXPECT_FALSE(fs::exists(company / name));
        }
    }
}

TEST_F(DataFolder, OverLongCommonFolderMakesNothing) {
    if (!ChosenCommonFolder()) GTEST_SKIP() << "the system's common folder cannot be chosen here";
    const fs::path deep = scratch / std::string(200, 'a') / std::string(100, 'b');
    fs::create_directories(deep);
    UseCommonDataFolder(deep);
    EXPECT_EQ(DataFilePath(u"Language.ini", product16.c_str(), u""), u"");
    EXPECT_FALSE(fs::exists(deep / "Quorvel"));
}

TEST(DirectoryExists, FoldersFilesAndOverLongPaths) {
    ScratchFolder scratch;
    WriteFileBytes(scratch / "file.ini", "x");
    const std::u16string folder = scratch.path().u16string();
    std::u16string overLong = folder;
    while (overLong.size() <= tremolo::app::kMaxPathChars) overLong += std::u16string{kSeparator, u'.'};
    const struct {
        const char* what;
        std::u16string path;
        bool exists;
    } cases[] = {
        {"folder", folder, true},
        {"folder with trailing separator", folder + kSeparator, true},
        {"file", scratch.File("file.ini"), false},
        {"missing", scratch.File("missing"), false},
        {"over-long path naming the folder", overLong, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tremolo::app::DirectoryExists(c.path), c.exists);
    }
}

TEST(PathBesideModule, FullPathsStayOthersGoBesideTheProgram) {
    const std::u16string beside = ProgramFolder().u16string() + kSeparator;
    const std::u16string full = tremolo::platform::kSystemPathForm.fullPathHasDrive ? u"C:\\Data\\x.ini" : u"/data/x.ini";
    const std::u16string rooted = std::u16string{kSeparator} + u"x.ini";
    const std::u16string tooLong(tremolo::app::kMaxPathChars + 1 - beside.size(), u'n');
    const struct {
        const char* what;
        std::u16string name, path;
    } cases[] = {
        {"full path", full, full},
        {"bare name", u"appdatadefault.ini", beside + u"appdatadefault.ini"},
        {"too long beside the program", tooLong, u""},
        {"full path too long", full + std::u16string(tremolo::app::kMaxPathChars, u'n'), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tremolo::app::PathBesideModule(c.name, nullptr), c.path);
    }
    // A leading separator does not make a full path where drives do.
    if (tremolo::platform::kSystemPathForm.fullPathHasDrive) {
        EXPECT_EQ(tremolo::app::PathBesideModule(rooted, nullptr), beside + rooted);
        EXPECT_EQ(tremolo::app::PathBesideModule(kSeparator + rooted, nullptr), beside + kSeparator + rooted);
    } else {
        EXPECT_EQ(tremolo::app::PathBesideModule(rooted, nullptr), rooted);
    }
    // A module named by an address inside it: this program.
    static const int inThisProgram = 0;
    EXPECT_EQ(tremolo::app::PathBesideModule(u"x.ini", &inThisProgram), beside + u"x.ini");
}

}  // namespace
