/*
 * Turns JSON text into a RapidJSON document while enforcing a nesting limit and valid UTF-8. Both
 * public functions call parse, which runs the reader with DepthLimit as its handler; DepthLimit
 * forwards events to the document and returns false to stop early. In strict mode the reader
 * checks the raw bytes and stringsAreValid then walks the finished document. In dropping mode
 * DepthLimit checks each decoded string and key as it arrives, so no second walk is needed.
 */
#include "platform/JsonReader.h"

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace plat {

namespace {

using Value = rapidjson::Value;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const char* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // The lead byte gives the length and the top bits of the code point. For C3 A9, len is 2
        // and cp starts as 3; the loop below then makes (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        } else
            return false;
        // A sequence cut off by the end of the text is refused here, before the loop could read
        // past n.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(p[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // A code point must need the length it was written with: C0 80 decodes to 0, which fits in
        // one byte, so it is refused as overlong.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

// The parser validates the bytes of the text, but a \u escape of a lone surrogate still
// decodes to bytes that are not UTF-8: check every key and string once, without recursion.
bool stringsAreValid(const Value& root) {
    // The stack of values still to visit lives on the heap, so nesting costs memory here and not
    // call depth. The pointers stay valid because the document is not changed during the walk.
    std::vector<const Value*> pending{&root};
    while (!pending.empty()) {
        const Value* v = pending.back();
        pending.pop_back();
        if (v->IsString()) {
            if (!isValidUtf8(v->GetString(), v->GetStringLength())) return false;
        } else if (v->IsObject()) {
            for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) {
                if (!isValidUtf8(it->name.GetString(), it->name.GetStringLength())) return false;
                pending.push_back(&it->value);
            }
        } else if (v->IsArray()) {
            for (auto it = v->Begin(); it != v->End(); ++it) pending.push_back(&*it);
        }
    }
    return true;
}

// Hands every event on to the document and stops the parse when arrays and objects nest
// deeper than the limit. With `dropBadValues` the parser leaves the bytes unchecked and the
// strings are checked here: a string that is not UTF-8 becomes null, a key that is not UTF-8
// stops the parse.
struct DepthLimit {
    rapidjson::Document& doc;
    unsigned maxDepth;
    bool dropBadValues = false;
    unsigned depth = 0;
    // These two flags carry the reason for a stop out to parse, since the reader itself only
    // learns that the handler returned false.
    bool tooDeep = false;
    bool badKey = false;

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        // The null takes the string's place as one value, so the member and element counts the
        // reader passes to EndObject and EndArray still match what the document holds.
        if (dropBadValues && !isValidUtf8(s, n)) return doc.Null();
        return doc.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        if (dropBadValues && !isValidUtf8(s, n)) {
            badKey = true;
            return false;
        }
        return doc.Key(s, n, copy);
    }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        // Leaving a container gives its level back, so depth counts the open ones and not the
        // total: [[],[]] reaches 2, not 3.
        --depth;
        return doc.EndObject(members);
    }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth;
        return doc.EndArray(elements);
    }

    // Runs before the document sees the start event, so a refused container is never opened there.
    // With a limit of 64, the 65th nested opening raises depth to 65 and stops the parse.
    bool enter() {
        if (++depth > maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
};

} // namespace

namespace {

bool parse(std::string_view text, rapidjson::Document& doc, std::string* error, unsigned maxDepth, bool dropBadValues) {
    rapidjson::ParseResult result;
    bool tooDeep = false, badKey = false;
    // Populate calls this with the document as the event target and takes over the built value
    // only when it returns true. The outcome is copied to the outer variables because limit and
    // reader end with the call.
    auto generator = [&](rapidjson::Document& target) {
        DepthLimit limit{target, maxDepth, dropBadValues};
        rapidjson::MemoryStream bytes(text.data(), text.size());
        // The memory stream is bounded by the size of the view, so the text needs no terminating
        // zero. The encoded stream skips a UTF-8 byte order mark at the start.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        rapidjson::Reader reader;
        constexpr unsigned kStrict = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
        constexpr unsigned kLenient = rapidjson::kParseIterativeFlag;
        result = dropBadValues ? reader.Parse<kLenient>(in, limit) : reader.Parse<kStrict>(in, limit);
        tooDeep = limit.tooDeep;
        badKey = limit.badKey;
        return !result.IsError();
    };
    doc.Populate(generator);
    std::string why;
    // The handler's own reasons are tested first: a stop by the handler also sets IsError, but
    // with a general termination message that would hide the cause.
    if (tooDeep) {
        why = "nesting deeper than " + std::to_string(maxDepth) + " at offset " + std::to_string(result.Offset());
    } else if (badKey) {
        why = "a key that is not valid UTF-8 at offset " + std::to_string(result.Offset());
    } else if (result.IsError()) {
        why = std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " + std::to_string(result.Offset());
    } else if (!dropBadValues && !stringsAreValid(doc)) {
        why = "a string escape that is not valid UTF-8";
    }
    if (why.empty()) return true;
    // A failed string check happens after the document was filled, so it has to be emptied here to
    // keep the promise of a null document on failure.
    doc.SetNull();
    if (error) *error = std::move(why);
    return false;
}

} // namespace

bool parseJson(std::string_view text, rapidjson::Document& doc, std::string* error, unsigned maxDepth) {
    return parse(text, doc, error, maxDepth, false);
}

bool parseJsonDroppingBadValues(std::string_view text, rapidjson::Document& doc, std::string* error) {
    return parse(text, doc, error, kJsonMaxDepth, true);
}

} // namespace plat
