#include "game/rules/SaveFile.h"

#include <climits>
#include <istream>

namespace Solvane {
namespace rules {

namespace {

// The white space of the C locale, as formatted input skips it.
bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool parseInt(const std::string& token, int& value) {
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+'))
        i = 1;
    if (i == token.size())
        return false;
    long long magnitude = 0;
    for (; i < token.size(); ++i) {
        if (!isDigit(token[i]))
            return false;
        magnitude = magnitude * 10 + (token[i] - '0');
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

}

bool readSaveValue(std::istream& in, int& value) {
    std::istream::int_type c = in.get();
    while (c != std::istream::traits_type::eof() && isSpace(c))
        c = in.get();
    std::string token;
    while (c != std::istream::traits_type::eof() && !isSpace(c)) {
        if (token.size() == kLongestSaveValue)
            return false;
        token += static_cast<char>(c);
        c = in.get();
    }
    return parseInt(token, value);
}

int readSaveValues(std::istream& in, int* values, int count) {
    int read = 0;
    while (read < count && readSaveValue(in, values[read]))
        ++read;
    return read;
}

std::string saveFileText(const int* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(values[i]) + "\n";
    return text;
}

}
}
