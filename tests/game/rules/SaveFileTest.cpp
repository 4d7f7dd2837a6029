/*
 * Checks how save files are read and written and how arbitrary bytes are made printable.
 * readSaveValues reads whitespace-separated decimal ints into a caller array and reports how many
 * it read and the line of the first bad value. saveFileText writes values back as text, and
 * holdsSaveText decides whether a file's bytes contain a given save text. Test traces pass through
 * terminalSafe because many cases hold NUL and control bytes.
 */
#include "game/rules/SaveFile.h"
#include "game/rules/TerminalText.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <streambuf>
#include <string>

using namespace Solvane::rules;

namespace {

// Accepted values have an optional sign and any surrounding whitespace, \v and \f included, over
// the full int range. These all fail and leave value at 42: one past either end, a token longer
// than eleven bytes even with a small value, trailing letters, a decimal point, and a NUL anywhere
// in the token.
TEST(SaveFileTest, OneValueIsASignedIntBetweenWhiteSpace) {
    struct Case {
        std::string text;
        bool read;
        int value;  // when read; otherwise the value stays 42
    };
    const Case cases[] = {
        {"5", true, 5},
        {"  \t\r\n 17\n", true, 17},
        {"\v\f-3 ", true, -3},
        {"+8\n", true, 8},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"00000000009", true, 9},
        {"2147483648", false, 42},
        {"-2147483649", false, 42},
        // One byte past the longest int text is given up on.
        {"000000000009", false, 42},
        {"99999999999999999999999", false, 42},
        {"", false, 42},
        {"   \n", false, 42},
        {"-", false, 42},
        {"+", false, 42},
        {"--1", false, 42},
        {"1-", false, 42},
        {"12x", false, 42},
        {"x12", false, 42},
        {"1.5", false, 42},
        {std::string("12\0", 3), false, 42},
        {std::string("\0" "12", 3), false, 42},
        {"\xEF\xBC\x91", false, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(terminalSafe(c.text));
        std::istringstream in(c.text);
        int value = 42;
        EXPECT_EQ(readSaveValues(in, &value, 1).read == 1, c.read);
        EXPECT_EQ(value, c.value);
    }
}

// A stream of one endless token: a reader that takes tokens whole never returns from it.
class EndlessDigits : public std::streambuf {
public:
    // Counts bytes handed to the stream, 16 per refill, so the test can bound how far the reader
    // went.
    std::size_t served = 0;

protected:
    // Each refill supplies sixteen more '7's, so the stream never reaches end-of-file and the
    // token never ends.
    int_type underflow() override {
        served += sizeof mBuffer;
        std::fill(std::begin(mBuffer), std::end(mBuffer), '7');
        setg(mBuffer, mBuffer, mBuffer + sizeof mBuffer);
        return traits_type::to_int_type('7');
    }

private:
    char mBuffer[16];
};

// The bound of 64 bytes, four refills, holds only if the reader stops soon after the longest int
// text rather than reading the token to its end.
TEST(SaveFileTest, EndlessTokenIsGivenUpAfterTheLongestInt) {
    EndlessDigits digits;
    std::istream in(&digits);
    int value = 42;
    EXPECT_EQ(readSaveValues(in, &value, 1).read, 0);
    EXPECT_EQ(value, 42);
    EXPECT_LE(digits.served, 64u);
}

TEST(SaveFileTest, ValuesAreReadInOrderUntilTheFirstBadOne) {
    struct Case {
        std::string text;
        int read;
        int values[4];  // before reading: 7 7 7 7
        int badLine;    // 0: the text read whole
    };
    const Case cases[] = {
        {"1 2 3 4", 4, {1, 2, 3, 4}, 0},
        {"1\n2\n3\n4\n\n \t\r\n", 4, {1, 2, 3, 4}, 0},
        // A short text reads whole.
        {"1\n2\n", 2, {1, 2, 7, 7}, 0},
        {"", 0, {7, 7, 7, 7}, 0},
        {"\n\n  \n", 0, {7, 7, 7, 7}, 0},
        // The line of the first value that cannot be read, counted by line feeds alone.
        {"abc\n2\n3\n4\n", 0, {7, 7, 7, 7}, 1},
        {"1\nx\n3\n4", 1, {1, 7, 7, 7}, 2},
        {"1\r\n2\r\n\r\n12abc\r\n", 2, {1, 2, 7, 7}, 4},
        {"1\n2\n3\n0x10\n", 3, {1, 2, 3, 7}, 4},
        {"1 x 3 4", 1, {1, 7, 7, 7}, 1},
        {"1\n99999999999\n", 1, {1, 7, 7, 7}, 2},
        {std::string("1\n2\0\n3 4", 9), 1, {1, 7, 7, 7}, 2},
        {"1\n2\n3\n-", 3, {1, 2, 3, 7}, 4},
        // Text after the last value is not read either.
        {"1 2 3 4 5 6", 4, {1, 2, 3, 4}, 1},
        {"1\n2\n3\n4\n\n# note\n", 4, {1, 2, 3, 4}, 6},
        {std::string("1\n2\n3\n4\n\0", 9), 4, {1, 2, 3, 4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(terminalSafe(c.text));
        std::istringstream in(c.text);
        int values[4] = {7, 7, 7, 7};
        const SaveReading reading = readSaveValues(in, values, 4);
        EXPECT_EQ(reading.read, c.read);
        EXPECT_EQ(reading.badLine, c.badLine);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(values[i], c.values[i]) << i;
    }
}

// Each value, the last included, is followed by one line feed, and INT_MIN is written in full;
// zero values give empty text.
TEST(SaveFileTest, TextIsOneDecimalPerLineWithLineFeeds) {
    const int values[] = {1200, -5, 0, INT_MAX, INT_MIN};
    EXPECT_EQ(saveFileText(values, 5), "1200\n-5\n0\n2147483647\n-2147483648\n");
    EXPECT_EQ(saveFileText(values, 0), "");
}

// What tells that a save whose outcome was unknown reached the file.
TEST(SaveFileTest, SavedTextIsFoundWithTheRewritesPaddingOnly) {
    // Only trailing line feeds may follow the saved text. A space, a CR, another value, a missing
    // final line feed, an empty file or a leading extra value each make the check fail.
    const std::string text = "1\n2\n";
    struct Case {
        std::string bytes;
        bool holds;
    };
    const Case cases[] = {
        {"1\n2\n", true},
        {"1\n2\n\n\n\n", true},
        {"1\n2\n \n", false},
        {"1\n2\r\n", false},
        {"1\n2\n3\n", false},
        {"1\n2", false},
        {"", false},
        {"0\n1\n2\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holdsSaveText(c.bytes, text), c.holds) << testing::PrintToString(c.bytes);
}

// Line feed, tab and well-formed UTF-8 pass unchanged. Other C0 controls, DEL, C1 controls whether
// alone or as two-byte sequences, and every byte of an ill-formed sequence become lowercase \xNN
// escapes. A cut-off sequence escapes only its own bytes, so the ASCII after it stays as it is.
TEST(TerminalTextTest, ControlBytesAndBrokenUtf8AreEscaped) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text, line\nand\ttab", "plain text, line\nand\ttab"},
        {"画面を回転してください", "画面を回転してください"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xAE", "caf\xC3\xA9 \xF0\x9F\x8E\xAE"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"\r\x07\x08\x7f", "\\x0d\\x07\\x08\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        // The C1 controls, alone and encoded.
        {"\x9b" "31m", "\\x9b31m"},
        {"\xC2\x9b" "31m", "\\xc2\\x9b31m"},
        {"\xC2\xA0", "\xC2\xA0"},
        // Cut-off, overlong, surrogate and out-of-range sequences.
        {"\xE3\x81", "\\xe3\\x81"},
        {"\xC0\xAF", "\\xc0\\xaf"},
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xFF", "\\xff"},
        {"\xE3\x81" "x", "\\xe3\\x81x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(terminalSafe(c.text), c.shown);
    }
}

}
