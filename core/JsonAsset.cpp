/*
 * Reads JSON files in steps that build on each other: text first, then the cut at the last brace,
 * then parsing and a check that the root is an object. Callers get a bool and use the output only
 * on true.
 */
#include "core/JsonAsset.h"

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace JsonAsset {

std::string cutAfterLastBrace(const std::string& text) {
    std::size_t pos = text.rfind('}');
    if (pos == std::string::npos) { return std::string(); }
    // The brace itself is kept: {"a":1} followed by stray bytes comes back as {"a":1}.
    return text.substr(0, pos + 1);
}

bool readText(const std::string& path, std::string& out) {
    auto content = plat::Files::getInstance().readText(path);
    if (!content) {
        plat::logError("asset %s could not be read", path.c_str());
        return false;
    }
    out = std::move(*content);
    return true;
}

bool readObject(const std::string& path, rapidjson::Document& doc) {
    std::string text;
    if (!readText(path, text)) { return false; }
    text = cutAfterLastBrace(text);
    std::string error;
    if (!plat::parseJson(text, doc, &error)) {
        plat::logError("asset %s is not a JSON object (%s)", path.c_str(), error.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        plat::logError("asset %s is not a JSON object", path.c_str());
        return false;
    }
    return true;
}

bool getString(const rapidjson::Value& object, const char* name, std::string& out) {
    if (!object.IsObject()) { return false; }
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) { return false; }
    // The length is passed along because a JSON string may contain a zero character, which would
    // end a plain C string early.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

} // namespace JsonAsset
