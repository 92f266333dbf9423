#pragma once
// The one way every JSON text is read: RapidJSON's iterative parser (deep nesting cannot
// exhaust the stack), strict UTF-8 (the bytes of the text and every decoded string, \u escapes
// included) and a limit on the nesting of arrays and objects.
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace plat {

// Deepest nesting of arrays and objects a text may have. Every record, setting and table of
// the system nests a few levels; anything far deeper is malformed input.
constexpr unsigned kJsonMaxDepth = 64;

// Parses `text` as one JSON value into `doc`. On failure `doc` is null, false is returned and
// `error` (when given) says why and where, e.g. "nesting deeper than 64 at offset 65".
bool parseJson(
    std::string_view text, rapidjson::Document& doc, std::string* error = nullptr, unsigned maxDepth = kJsonMaxDepth);

// The same for a text whose values stand each on its own (the key-value store's file): a
// string that is not UTF-8 is read as null rather than failing the whole text. Anything else
// that parseJson refuses (a key that is not UTF-8 included) still fails it.
bool parseJsonDroppingBadValues(std::string_view text, rapidjson::Document& doc, std::string* error = nullptr);

} // namespace plat
