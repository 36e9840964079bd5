/*
 * Tests the update check from the server's answer to the downloaded file. ParseUpdateInfo reads
 * the first [Spacelens] block of the answer into version, size and checksum texts.
 * EvaluateUpdateInfo compares the offered version with the running one by four digits. Beside
 * these, the file checks download size texts, the size and progress rules, and the match of a
 * downloaded file against the published SHA-256 digest. The comparison cases build their input
 * directly as four fields: own version, net version, size and checksum, the same four the parse
 * cases check.
 */
#include "core/update/update_download.h"
#include "core/update/update_info.h"
#include "core/update/update_version.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace spacelens {
namespace {

// The expected checksum is lowercase: the ChecksumLineAnyCase input of 64 'A's must come back as
// this text.
const std::string Sum(64, 'a');

// When Parsed is false the parse must give no value, and the three expected texts go unchecked.
struct ParseCase {
    const char* Name;
    std::string Answer;
    bool Parsed;
    std::string NetVersion, NetVersionSize, NetChecksum;
};

class ParseUpdateInfoTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUpdateInfoTest, ReadsTheFirstBlock)
{
    const ParseCase& c = GetParam();
    // "2.004" is the running version. It comes back as ThisVersion, and it also stays as
    // NetVersion when no block is read, as NoMarkerKeepsDefaults shows with size "0".
    const auto info = ParseUpdateInfo(c.Answer, "2.004");
    // An ASSERT, so a missing result is never dereferenced below.
    ASSERT_EQ(info.has_value(), c.Parsed);
    if (!c.Parsed)
        return;
    EXPECT_EQ(info->ThisVersion, "2.004");
    EXPECT_EQ(info->NetVersion, c.NetVersion);
    EXPECT_EQ(info->NetVersionSize, c.NetVersionSize);
    EXPECT_EQ(info->NetChecksum, c.NetChecksum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseUpdateInfoTest,
    ::testing::Values(
        ParseCase{"Block", "[Spacelens]\nVersion=2.0.0.5\nSize=2150 KB\n", true, "2.0.0.5", "2150 KB", ""},
        ParseCase{"CrLfGivesTheSame", "[Spacelens]\r\nVersion=2.0.0.5\r\nSize=2150 KB\r\n", true, "2.0.0.5",
                  "2150 KB", ""},
        ParseCase{"CrInsideALineIsDropped", "[Spacelens]\nVer\rsion=2.0.0.5\nSize=21\r50 KB\n", true, "2.0.0.5",
                  "2150 KB", ""},
        ParseCase{"MarkerInsideALineAfterOtherLines", "; info\nfoo [Spacelens] bar\nxxxxxxxx9.9.9.9\nyyyyy1 MB\n",
                  true, "9.9.9.9", "1 MB", ""},
        ParseCase{"OnlyTheFirstBlockCounts",
                  "[Spacelens]\nVersion=2.0.0.5\nSize=2150 KB\n[Spacelens]\nVersion=3.0.0.0\nSize=1 KB\n", true,
                  "2.0.0.5", "2150 KB", ""},
        ParseCase{"ShortLinesGiveEmptyTexts", "[Spacelens]\nVersion\nSize\n", true, "", "", ""},
        ParseCase{"ExactLengthGivesEmptyTexts", "[Spacelens]\nVersion=\nSize=\n", true, "", "", ""},
        ParseCase{"ChecksumLineAnyCase", "[Spacelens]\nVersion=2.0.0.5\nSize=2150 KB\nSHA256=" +
                  std::string(64, 'A') + "\n", true, "2.0.0.5", "2150 KB", Sum},
        ParseCase{"ChecksumOfWrongLengthIgnored", "[Spacelens]\nVersion=2.0.0.5\nSize=2 KB\nSHA256=" +
                  std::string(63, 'a') + "\n", true, "2.0.0.5", "2 KB", ""},
        ParseCase{"ChecksumWithOtherPrefixIgnored", "[Spacelens]\nVersion=2.0.0.5\nSize=2 KB\nsha256=" + Sum +
                  "\n", true, "2.0.0.5", "2 KB", ""},
        ParseCase{"ChecksumNotHexIgnored", "[Spacelens]\nVersion=2.0.0.5\nSize=2 KB\nSHA256=" +
                  std::string(63, 'a') + "g\n", true, "2.0.0.5", "2 KB", ""},
        ParseCase{"ChecksumWithoutLineFeedNotCounted", "[Spacelens]\nVersion=2.0.0.5\nSize=2 KB\nSHA256=" + Sum,
                  true, "2.0.0.5", "2 KB", ""},
        ParseCase{"NoMarkerKeepsDefaults", "<html>\n<body>404</body>\n</html>\n", true, "2.004", "0", ""},
        ParseCase{"TwoLinesKeepDefaults", "[Spacelens]\nVersion=2.0.0.5\n", true, "2.004", "0", ""},
        ParseCase{"Empty", "", true, "2.004", "0", ""},
        ParseCase{"SizeLineWithoutLineFeedIsMissing", "; info\n[Spacelens]\nVersion=2.0.0.5\nSize=2150 KB", false, "", "", ""},
        ParseCase{"MarkerOnTheLastLine", "a\nb\n[Spacelens]\n", false, "", "", ""},
        ParseCase{"MarkerOnTheLastButOneLine", "a\n[Spacelens]\nVersion=2.0.0.5\n", false, "", "", ""}),
    [](const auto& info) { return info.param.Name; });

// Line feeds pad the answer so the block stays valid and only the length changes.
TEST(ParseUpdateInfo, AnswerLongerThan64KiBFails)
{
    const std::string block = "[Spacelens]\nVersion=2.0.0.5\nSize=2150 KB\n";
    // Block plus padding is exactly MaxUpdateInfoSize bytes, which still parses; the one line feed
    // added below makes it fail.
    std::string answer = block + std::string(MaxUpdateInfoSize - block.size(), '\n');
    EXPECT_TRUE(ParseUpdateInfo(answer, "2.004").has_value());
    answer += '\n';
    EXPECT_FALSE(ParseUpdateInfo(answer, "2.004").has_value());
}

struct CompareCase {
    const char* Name;
    std::string ThisVersion, NetVersion;
    std::optional<bool> Newer; // none: the check fails
    std::string Shown;
};

class EvaluateUpdateInfoTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(EvaluateUpdateInfoTest, ComparesTheFourDigits)
{
    const CompareCase& c = GetParam();
    // The size text is passed through unchanged as DownloadSize, and the checksum is left empty.
    const auto offer = EvaluateUpdateInfo({c.ThisVersion, c.NetVersion, "2150 KB", ""});
    ASSERT_EQ(offer.has_value(), c.Newer.has_value());
    if (!offer)
        return;
    EXPECT_EQ(offer->Newer, *c.Newer);
    EXPECT_EQ(offer->CurrentVersion, c.ThisVersion);
    EXPECT_EQ(offer->AvailableVersion, c.Shown);
    EXPECT_EQ(offer->DownloadSize, "2150 KB");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluateUpdateInfoTest,
    ::testing::Values(CompareCase{"Newer", "2.004", "2.0.0.5", true, "2.005"},
                      CompareCase{"Same", "2.004", "2.0.0.4", false, "2.004"},
                      CompareCase{"Older", "2.004", "1.9.9.9", false, "1.999"},
                      CompareCase{"NewerMajor", "0.101", "1.0.0.0", true, "1.000"},
                      // 2.1.12.3 is "2.1123": its digits 1, 3, 4, 5 are 2, 1, 1, 2.
                      CompareCase{"LongOwnTextReadsItsFirstDigits", "2.1123", "2.1.1.3", true, "2.113"},
                      CompareCase{"TrailingTextIgnored", "2.004", "2.0.0.5-beta", true, "2.005"},
                      CompareCase{"NetVersionTooShort", "2.004", "2.0.0.", std::nullopt, ""},
                      CompareCase{"DefaultsWithoutBlock", "2.004", "2.004", std::nullopt, ""},
                      CompareCase{"LetterInNetVersion", "2.004", "2.x.0.5", std::nullopt, ""},
                      CompareCase{"SignInNetVersion", "2.004", "-.0.0.5", std::nullopt, ""},
                      CompareCase{"OwnVersionTooShort", "2.00", "2.0.0.5", std::nullopt, ""}),
    [](const auto& info) { return info.param.Name; });

// Only a whole number that is not negative, before its unit, is read, and leading spaces are
// allowed. Status texts, decimals, a bare unit and a number too large for the result give no
// value.
TEST(DownloadSizeUnits, CutsTheUnitAndReadsAWholeNumber)
{
    EXPECT_EQ(DownloadSizeUnits("2150 KB"), 2150);
    EXPECT_EQ(DownloadSizeUnits("0KiB"), 0);
    EXPECT_EQ(DownloadSizeUnits(" 12 KB"), 12);
    for (const char* text : {"", "KB", "2.5 MB", "Wird ermittelt...", "Fehlgeschlagen.", "-5 KB", "99999999999 KB"})
        EXPECT_EQ(DownloadSizeUnits(text), std::nullopt) << text;
}

TEST(UpdateDownload, SizeRuleAndUnits)
{
    // The rule switches between 2200 and 2201.
    EXPECT_FALSE(IsProgramSized(2200));
    EXPECT_TRUE(IsProgramSized(2201));
    // Whole units of 1024, rounded down: 1023 gives 0, and 4095 gives 3.
    EXPECT_EQ(ProgressUnits(1023), 0);
    EXPECT_EQ(ProgressUnits(3 * 1024 + 1023), 3);
    EXPECT_EQ(UpdateDownloadPath(), "/download/" + std::string(UpdateFileName));
}

// The digest compares without regard to case. A shortened digest, a wrong one, a missing file or
// changed content all fail.
TEST(MatchesPublishedChecksum, OnlyTheExactDigestOfTheWholeFile)
{
    testing::TempTree folder;
    // SHA-256 of "abc".
    const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string path = folder.Write("program", "abc");
    std::string upper = digest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(MatchesPublishedChecksum(path, digest));
    EXPECT_TRUE(MatchesPublishedChecksum(path, upper));
    EXPECT_FALSE(MatchesPublishedChecksum(path, ""));
    EXPECT_FALSE(MatchesPublishedChecksum(path, std::string(64, '0')));
    EXPECT_FALSE(MatchesPublishedChecksum(path, digest.substr(0, 63)));
    EXPECT_FALSE(MatchesPublishedChecksum(folder.Path("missing"), digest));
    // Rewrites the same path, so the old digest must no longer match.
    folder.Write("program", "abcd");
    EXPECT_FALSE(MatchesPublishedChecksum(path, digest));
}

} // namespace
} // namespace spacelens
