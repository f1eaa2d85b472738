// The root-folder test behind the subfolder warnings, and the blank removal it starts with.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/root_folder.h"

namespace {

// Checks IsRootFolder and RemoveBlanks with table-driven gtest suites. Each RootCase gives a path
// and the value IsRootFolder should return. That value is 1 for the bare root, for text that is
// empty or only blanks and a slash, and for a name with no leading slash, and 0 for any folder
// below the root. Each BlankCase gives a text and what RemoveBlanks should leave of it in place:
// ASCII spaces and U+3000 go, and every other byte stays.
struct RootCase {
    const char* name;
    const char* path;
    int expected;
};
void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

const RootCase kRootCases[] = {
    {"slash", "/", 1},
    {"empty", "", 1},
    {"slash_in_blanks", " / ", 1},
    {"slash_in_ideographic_spaces", "\u3000/\u3000", 1},
    {"blanks_only", "  \u3000 ", 1},
    {"bare_name", "Photos", 1},
    {"folder", "/Photos", 0},
    {"folder_with_slash", "/Photos/", 0},
    {"deep_folder", "/home/user/写真", 0},
    {"folder_with_blank_inside", "/My Photos", 0},
    {"root_with_extension_like_name", "/photos.d", 0},
    {"japanese_folder_in_blanks", "\u3000/写真\u3000", 0},
};

class IsRootFolderTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(IsRootFolderTest, AnswersAsTheWarningNeeds) {
    const RootCase& c = GetParam();
    std::string path = c.path;
    EXPECT_EQ(IsRootFolder(c.path), c.expected) << "path \"" << c.path << "\"";
    // A copy taken before the call is compared afterwards, so the test fails if IsRootFolder
    // changes the text it is given.
    EXPECT_EQ(path, c.path) << "the caller's text must stay as it was";
}

INSTANTIATE_TEST_SUITE_P(Paths, IsRootFolderTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsRootFolder, PathLongerThanTheScratchBufferIsNoRoot) {
    // 5000 letters between two slashes, 5002 bytes in all; the expected answer is 0.
    std::string path = "/" + std::string(5000, 'a') + "/";
    EXPECT_EQ(IsRootFolder(path.c_str()), 0);
}

struct BlankCase {
    const char* name;
    const char* text;
    const char* expected;
};
void PrintTo(const BlankCase& c, std::ostream* os) {
    *os << c.name;
}

const BlankCase kBlankCases[] = {
    {"nothing_to_remove", "/写真/旅行", "/写真/旅行"},
    {"blanks_everywhere", " / a b / ", "/ab/"},
    {"ideographic_spaces", "\u3000写真\u3000フォルダ\u3000", "写真フォルダ"},
    {"mixed", " \u3000 /\u3000x ", "/x"},
    // Characters whose UTF-8 bytes resemble the blank's neighbours stay whole: U+3001 and
    // U+3002 begin with the same two bytes as U+3000.
    {"ideographic_comma_and_stop", "\u3001\u3000\u3002", "\u3001\u3002"},
    {"only_blanks", " \u3000 \u3000", ""},
    {"empty", "", ""},
    {"truncated_character_kept", "a\xE3\x80", "a\xE3\x80"},
};

class RemoveBlanksTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(RemoveBlanksTest, DropsBlanksAndKeepsCharactersWhole) {
    const BlankCase& c = GetParam();
    std::string buffer = c.text;
    // An explicit terminator inside the string's own size gives RemoveBlanks a writable end;
    // c_str() then stops at the first NUL, so a shortened text compares by its new length.
    buffer.push_back('\0');
    RemoveBlanks(buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveBlanksTest, ::testing::ValuesIn(kBlankCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
