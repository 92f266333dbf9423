/*
 * Converts between UTF-8 and code points, and counts or cuts text by code point. Reading goes
 * through next, which turns malformed input into U+FFFD and advances by at least one byte, so the
 * loops end on any input. Decoding, counting and truncating therefore agree on where each
 * character starts.
 */
#include "platform/Utf8.h"

namespace plat::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence starting at `i`; returns the code point and advances `i` past it.
char32_t next(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes; it exposes overlong forms such as C0 80,
    // which would decode to 0.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) { // sequence runs past the end
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Just the lead byte is consumed, so the byte that broke the sequence is read afresh:
            // E2 41 42 gives U+FFFD, then A and B.
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    // The whole sequence has been consumed by now, so an overlong form, a surrogate or a value out
    // of range yields a single replacement.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Byte length of the sequence starting at `i` as `next` would consume it.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    std::size_t j = i;
    next(s, j);
    return j - i;
}

} // namespace

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    // Each code point takes at least one byte, so this reservation is enough.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) out.push_back(next(text, i));
    return out;
}

// Surrogates and values out of range are written as U+FFFD. Going the other way from decoding,
// 0x20AC becomes E2 82 AC.
void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(const std::vector<char32_t>& cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) append(out, cp);
    return out;
}

// Equals the size of decode's result without building it; a malformed byte counts as one.
std::size_t length(std::string_view text) {
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        i += sequenceLength(text, i);
        ++n;
    }
    return n;
}

// Cuts only between sequences as next reads them. Text shorter than count comes back whole, and
// malformed bytes before the cut are copied unchanged.
std::string truncate(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < text.size() && n < count) {
        i += sequenceLength(text, i);
        ++n;
    }
    return std::string(text.substr(0, i));
}

} // namespace plat::utf8
