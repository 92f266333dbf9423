#pragma once
// Reading of the JSON assets (configuration, fonts, language and letter tables): read as
// text, cut after the last "}", parsed with the platform's one JSON reader. Every failure is logged and reported.
#include <string>

#include <rapidjson/document.h>

namespace JsonAsset {

// The text up to and including its last '}' (empty when it has none).
std::string cutAfterLastBrace(const std::string& text);
// Reads an asset (search paths of the platform's files) as text. False (logged) when missing.
bool readText(const std::string& path, std::string& out);
// Reads, cuts and parses an asset whose root must be an object. False (logged) otherwise.
bool readObject(const std::string& path, rapidjson::Document& doc);
// The text member `name` of `object`; false when absent or not a text.
bool getString(const rapidjson::Value& object, const char* name, std::string& out);

} // namespace JsonAsset
