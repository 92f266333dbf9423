#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/ArabicSupport.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace {

// Four letters with visible marker forms: ب (beh), ت (teh) and ل (lam) join both ways, ا (alef)
// never joins the next letter; lam followed by alef is one ligature.
const char* kTable = R"({
  "unicode": [
    "ب  B<  <B>  >B",
    "ت T< <T> >T extra-item",
    "ا A< <A> >A",
    "ل L< <L> >L"
  ],
  "connectionBreakers": [" ا "],
  "ligatures": ["ل ا LA= =LA"],
  "persianNumbers": [],
  "arabicNumbers": []
})";

class ArabicSupportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shaper.loadTable(kTable)); }
    std::string shape(const std::string& s) const { return shaper.normalizeText(s); }
    ArabicSupport shaper;
};

TEST_F(ArabicSupportTest, TableEntriesAreParsed) {
    EXPECT_EQ(shaper.isolatedForms.at("ب"), "ب");
    EXPECT_EQ(shaper.initialForms.at("ت"), "T<");
    EXPECT_EQ(shaper.medialForms.at("ب"), "<B>");
    EXPECT_EQ(shaper.finalForms.at("ت"), ">T");
    EXPECT_EQ(shaper.connectionBreakers.count("ا"), 1u);
}

TEST_F(ArabicSupportTest, WordsTakeContextualFormsLastLetterFirst) {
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

TEST_F(ArabicSupportTest, TextWithoutArabicLettersIsUnchangedButTrimmed) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"    ", ""},
        {"Hello world 42", "Hello world 42"},
        {"  padded  ", "padded"},
        {"7", "7"},
        {"(7)", "(7)"},
        {"a\nb", "a\nb"},
    };
    for (const auto& c : cases) { EXPECT_EQ(shape(c.in), c.out) << c.in; }
}

TEST_F(ArabicSupportTest, LamAlefIsOneLigature) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"لا", "LA="}, // alone: isolated ligature
        {"بلا", "=LAB<"}, // after a joining letter: final ligature
        {"لاب", "بLA="}, // the alef ends the ligature and does not join what follows
        {"البلا", "=LA<B>L<A<"}, {"بل", ">LB<"}, // lam without alef
        {"ال", "لA<"}, // alef then lam is no ligature
    };
    for (const auto& c : cases) { EXPECT_EQ(shape(c.in), c.out) << c.in; }
    EXPECT_EQ(shaper.normalizeWord(ArabicSupport::toCharacters("بلا")), "=LAB<");
}

// A line that holds Arabic is a right-to-left paragraph drawn left to right: Arabic words come
// last word first, runs of digits and Latin keep their own order, neutral characters take the
// direction around them and brackets inside right-to-left runs are mirrored.
TEST_F(ArabicSupportTest, VisualOrderOfMixedText) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"بت تب", ">BT< >TB<"},
        {"بت  تب", ">BT<  >TB<"},
        {"بت تب OK", "OK >BT< >TB<"},
        {"OK بت", ">TB< OK"},
        {"بت 3 تب", ">BT< 3 >TB<"},
        {"بت 12 تب", ">BT< 12 >TB<"},
        // digits after Arabic are Arabic numbers: a percent sign after them is neutral
        {"بت 3.5% تب", ">BT< %3.5 >TB<"},
        {"بت OK go تب", ">BT< OK go >TB<"},
        {"بت A-B تب", ">BT< A-B >TB<"},
        {"بت (OK)", "(OK) >TB<"},
        {"بت (تب)", "(>BT<) >TB<"},
        {"بت: 10/20", "10/20 :>TB<"},
        {"!بت", ">TB<!"},
        {"بت!", "!>TB<"},
        // Arabic-Indic digits keep their order; Arabic comma and question mark are Arabic
        {"بت \u0661\u0662", "\u0661\u0662 >TB<"},
        {"بت\u060C تب\u061F", "\u061F>BT< \u060C>TB<"},
        // lines are paragraphs of their own; a line without Arabic is left as it is
        {"بت تب\nتب بت", ">BT< >TB<\n>TB< >BT<"},
        {"بت\nLevel 3!", ">TB<\nLevel 3!"},
    };
    for (const auto& c : cases) { EXPECT_EQ(shape(c.in), c.out) << c.in; }
}

TEST_F(ArabicSupportTest, InvalidUtf8PassesThroughByteByByte) {
    // every stray byte is kept, as a neutral character of the line
    const std::string broken = std::string("ب") + "\xD8" + "x\xFF\x80";
    std::string out;
    ASSERT_NO_FATAL_FAILURE(out = shape(broken));
    EXPECT_EQ(out, std::string("\x80\xFF") + "x" + "\xD8" + "B<");
    // a truncated sequence at the very end is not read past
    const std::string cut = std::string("بت") + "\xD8";
    EXPECT_EQ(shape(cut), std::string("\xD8") + ">TB<");
    // overlong encodings are not letters
    EXPECT_EQ(ArabicSupport::toCharacters("\xC0\xAF").size(), 2u);
}

TEST_F(ArabicSupportTest, HelpersSplitAndTrim) {
    EXPECT_EQ(ArabicSupport::trim("  a b  "), "a b");
    EXPECT_EQ(ArabicSupport::trim("   "), "");
    std::vector<std::string> expected{"a", "b", "\n", "c"};
    EXPECT_EQ(ArabicSupport::split("a  b\nc", ' '), expected);
    EXPECT_TRUE(shaper.isPersian(ArabicSupport::toCharacters("بx")));
    EXPECT_FALSE(shaper.isPersian(ArabicSupport::toCharacters("xب")));
}

// The shipped letter table, checked code point by code point (visual order, left to right).
TEST(ArabicSupportShippedTable, LigaturesAndFormsByCodePoint) {
    std::ifstream in(std::string(ZELTO_ASSETS_DIR) + "/language/characters.json");
    std::stringstream text;
    text << in.rdbuf();
    ArabicSupport shaper;
    ASSERT_TRUE(shaper.loadTable(text.str()));
    struct Case {
        const char* in;
        std::vector<char32_t> out;
    } cases[] = {
        {"لا", {0xFEFB}},
        {"لأ", {0xFEF7}},
        {"لإ", {0xFEF9}},
        {"لآ", {0xFEF5}},
        {"سلام", {0x0645, 0xFEFC, 0xFEB3}}, // seen, final lam-alef, meem after alef
        {"بلأ", {0xFEF8, 0xFE91}}, // final lam-alef with hamza above
        {"ظلإ", {0xFEFA, 0xFEC7}},
        {"تلآ", {0xFEF6, 0xFE97}},
        {"الآن", {0x0646, 0xFEF5, 0xFE8D}}, // after alef the ligature stands alone
        {"إلى", {0xFEF0, 0xFEDF, 0xFE87}}, // alef then lam: no ligature
        {"العب 3 مرات", {0x062A, 0xFE8D, 0xFEAE, 0xFEE3, ' ', '3', ' ', 0xFE90, 0xFECC, 0xFEDF, 0xFE8D}},
        {"جولة 10", {'1', '0', ' ', 0xFE94, 0xFEDF, 0xFEEE, 0xFE9F}},
    };
    for (const auto& c : cases) { EXPECT_EQ(plat::utf8::decode(shaper.normalizeText(c.in)), c.out) << c.in; }
    EXPECT_EQ(shaper.normalizeText("Zelto 2 (Beta)"), "Zelto 2 (Beta)");
}

TEST(ArabicSupportTable, MalformedTablesAreLoggedAndSkipped) {
    plat::LogCapture logs;
    ArabicSupport shaper;
    EXPECT_FALSE(shaper.loadTable("no object here"));
    EXPECT_FALSE(shaper.loadTable("{ broken"));
    EXPECT_TRUE(shaper.loadTable(R"(garbage before { "unicode": ["ب B< <B>", 7, "ت T< <T> >T"],
                                    "connectionBreakers": [1, "  "] } trailing)"));
    EXPECT_EQ(shaper.isolatedForms.count("ب"), 0u); // three items only
    EXPECT_EQ(shaper.isolatedForms.count("ت"), 1u);
    EXPECT_TRUE(shaper.connectionBreakers.empty());
    EXPECT_TRUE(logs.contains("letter entry with 3 items skipped"));
    EXPECT_TRUE(shaper.loadTable(R"({"unicode": "not a list"})"));
    EXPECT_TRUE(logs.contains("member unicode is not an array"));
}

} // namespace
