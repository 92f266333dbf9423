#include <gtest/gtest.h>

#include "core/ArabicSupport.h"
#include "platform/Log.h"

namespace {

// Three letters with visible marker forms: ب (beh) and ت (teh) join both ways, ا (alef)
// never joins the next letter.
const char* kTable = R"({
  "unicode": [
    "ب  B<  <B>  >B",
    "ت T< <T> >T extra-item",
    "ا A< <A> >A"
  ],
  "connectionBreakers": [" ا "],
  "persianNumbers": [],
  "arabicNumbers": []
})";

class ArabicSupportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shaper.loadTable(kTable)); }
    std::string shape(const std::string& s) const { return shaper.normalizeText(s); }
    ArabicSupport shaper;
};

TEST_F(ArabicSupportTest, TableEntriesAreParsed)
{
    EXPECT_EQ(shaper.isolatedForms.at("ب"), "ب");
    EXPECT_EQ(shaper.initialForms.at("ت"), "T<");
    EXPECT_EQ(shaper.medialForms.at("ب"), "<B>");
    EXPECT_EQ(shaper.finalForms.at("ت"), ">T");
    EXPECT_EQ(shaper.connectionBreakers.count("ا"), 1u);
}

TEST_F(ArabicSupportTest, WordsTakeContextualFormsLastLetterFirst)
{
    // L1 L2 L3 with no breaker: final(L3) medial(L2) initial(L1)
    EXPECT_EQ(shape("بتب"), ">B<T>B<");
    // L1 a breaker: L2 starts again with its initial form
    EXPECT_EQ(shape("ابت"), ">TB<A<");
    // last letter after a breaker stays plain
    EXPECT_EQ(shape("با"), ">AB<");
    EXPECT_EQ(shape("اب"), "بA<");
    // a one-letter word takes its initial form
    EXPECT_EQ(shape("ب"), "B<");
}

TEST_F(ArabicSupportTest, TextWithoutArabicLettersIsUnchangedButTrimmed)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"", ""},
        {"    ", ""},
        {"Hello world 42", "Hello world 42"},
        {"  padded  ", "padded"},
        {"7", "7"},
        {"(7)", "(7)"},
        {"a\nb", "a\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape(c.in), c.out) << c.in;
    }
}

TEST_F(ArabicSupportTest, WordOrderOfArabicRuns)
{
    // one space: the two words swap places
    EXPECT_EQ(shape("بت تب"), ">BT< >TB<");
    // two spaces form a run of their own that flushes the buffer: the order stays
    EXPECT_EQ(shape("بت  تب"), ">TB<  >BT<");
    // a Latin run after Arabic words keeps its place after them
    EXPECT_EQ(shape("بت تب OK"), ">BT< >TB< OK");
}

TEST_F(ArabicSupportTest, PunctuationAndLines)
{
    // punctuation before any Arabic word stays in front
    EXPECT_EQ(shape("!بت"), "!>TB<");
    // after a word it goes into the buffer and comes out before that word
    EXPECT_EQ(shape("بت!"), "!>TB<");
    // each line is reordered by itself; lines keep their order
    EXPECT_EQ(shape("بت تب\nتب بت"), ">BT< >TB<\n>TB< >BT<");
}

TEST_F(ArabicSupportTest, InvalidUtf8PassesThroughByteByByte)
{
    const std::string broken = std::string("ب") + "\xD8" + "x\xFF\x80";
    std::string out;
    ASSERT_NO_FATAL_FAILURE(out = shape(broken));
    EXPECT_EQ(out, std::string("B<") + "\xD8" + "x\xFF\x80");
    // a truncated sequence at the very end is not read past
    const std::string cut = std::string("بت") + "\xD8";
    EXPECT_EQ(shape(cut), std::string(">TB<") + "\xD8");
    // overlong encodings are not letters
    EXPECT_EQ(ArabicSupport::toCharacters("\xC0\xAF").size(), 2u);
}

TEST_F(ArabicSupportTest, HelpersSplitAndTrim)
{
    EXPECT_EQ(ArabicSupport::trim("  a b  "), "a b");
    EXPECT_EQ(ArabicSupport::trim("   "), "");
    std::vector<std::string> expected{"a", "b", "\n", "c"};
    EXPECT_EQ(ArabicSupport::split("a  b\nc", ' '), expected);
    EXPECT_TRUE(shaper.isPersian(ArabicSupport::toCharacters("بx")));
    EXPECT_FALSE(shaper.isPersian(ArabicSupport::toCharacters("xب")));
}

TEST(ArabicSupportTable, MalformedTablesAreLoggedAndSkipped)
{
    plat::LogCapture logs;
    ArabicSupport shaper;
    EXPECT_FALSE(shaper.loadTable("no object here"));
    EXPECT_FALSE(shaper.loadTable("{ broken"));
    EXPECT_TRUE(shaper.loadTable(R"(garbage before { "unicode": ["ب B< <B>", 7, "ت T< <T> >T"],
                                    "connectionBreakers": [1, "  "] } trailing)"));
    EXPECT_EQ(shaper.isolatedForms.count("ب"), 0u);   // three items only
    EXPECT_EQ(shaper.isolatedForms.count("ت"), 1u);
    EXPECT_TRUE(shaper.connectionBreakers.empty());
    EXPECT_TRUE(logs.contains("letter entry with 3 items skipped"));
    EXPECT_TRUE(shaper.loadTable(R"({"unicode": "not a list"})"));
    EXPECT_TRUE(logs.contains("member unicode is not an array"));
}

} // namespace
