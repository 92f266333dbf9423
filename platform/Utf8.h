#pragma once
// UTF-8 helpers shared by labels and text fields: decode to code points, count characters and
// cut a string to a number of characters without ever splitting a multi-byte sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::utf8 {

// Code points of `text`; a malformed byte becomes U+FFFD and decoding goes on with the next byte.
std::vector<char32_t> decode(std::string_view text);
// Appends the UTF-8 form of `cp` to `out` (invalid code points become U+FFFD).
void append(std::string& out, char32_t cp);
std::string encode(const std::vector<char32_t>& cps);
// Number of characters (code points) in `text`.
std::size_t length(std::string_view text);
// The first `count` characters of `text` (all of it when it is shorter).
std::string truncate(std::string_view text, std::size_t count);

} // namespace plat::utf8
