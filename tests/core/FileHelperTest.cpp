/*
 * Checks how FileHelper turns a player id into an avatar file name and cache path, and which
 * addresses it agrees to fetch. The functions under test are static, so no fixture is needed.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/FileHelper.h"
#include "platform/Files.h"

namespace {

// Bytes other than ASCII letters, digits and '-' become '_' plus two lowercase hex digits, so the
// two-byte é gives _c3_a9. An empty id gives a lone '_'.
TEST(FileHelperNames, AvatarFileNamesStayInTheirFolder) {
    struct Case {
        const char* id;
        const char* name;
    } cases[] = {
        {"a1b2c3", "a1b2c3.png"},
        {"g-123456789", "g-123456789.png"},
        {"", "_.png"},
        {"../../etc/passwd", "_2e_2e_2f_2e_2e_2fetc_2fpasswd.png"},
        {"a_b", "a_5fb.png"},
        {"a b\\c", "a_20b_5cc.png"},
        {"\xC3\xA9", "_c3_a9.png"},
    };
    for (const auto& c : cases) { EXPECT_EQ(FileHelper::avatarFileName(c.id), c.name) << c.id; }
    // Distinct ids give distinct names; every name keeps to [A-Za-z0-9_-] before ".png".
    std::set<std::string> names;
    // The ids pair up to provoke clashes: a_b becomes a_5fb, so the id a_5fb must itself become
    // a_5f5fb. This works because '_' is escaped too.
    for (const char* id : {"a_b", "a_5fb", "a.b", "a_2eb", "a/b", "a%2fb"}) {
        std::string n = FileHelper::avatarFileName(id);
        EXPECT_TRUE(names.insert(n).second) << id;
        std::string stem = n.substr(0, n.size() - 4);
        EXPECT_EQ(stem.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
            std::string::npos);
    }
    EXPECT_EQ(FileHelper::avatarCachePath("u1"), plat::Files::getInstance().getWritablePath() + "avatars/u1.png");
}

// A relative path has no scheme and is refused like the empty string.
TEST(FileHelperNames, OnlyHttpAndHttpsAreFetched) {
    EXPECT_TRUE(FileHelper::isFetchableUrl("https://example.com/a.png"));
    EXPECT_TRUE(FileHelper::isFetchableUrl("http://127.0.0.1:8080/a.png"));
    EXPECT_FALSE(FileHelper::isFetchableUrl("file:///etc/passwd"));
    EXPECT_FALSE(FileHelper::isFetchableUrl("ftp://example.com/a.png"));
    EXPECT_FALSE(FileHelper::isFetchableUrl(""));
    EXPECT_FALSE(FileHelper::isFetchableUrl("avatars/av-default-96.png"));
}

} // namespace
