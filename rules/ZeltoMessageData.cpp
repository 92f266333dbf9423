/*
 * Turns game-action messages into JSON text and back, and reads the server's picture of a game. A
 * top-level reader parses the text into a document, walks its members and passes nested objects to
 * the parseValue of their record, which copies what it needs out of the document. Members are
 * matched by name in whatever order they come, unknown names are passed over, and a value of the
 * wrong type costs only its own field. Numeric map keys are the exception: a bad one throws out of
 * the whole read.
 */
#include "rules/ZeltoMessageData.h"

#include <cstring>

#include "platform/JsonReader.h"
#include "platform/Log.h"

#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

using Value = rapidjson::Value;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Lengths are compared first, so "C" does not match "C2" or "CS", and memcmp stays inside the
// name.
bool named(const Value::ConstMemberIterator& m, const char* name) {
    return m->name.GetStringLength() == std::strlen(name)
        && std::memcmp(m->name.GetString(), name, std::strlen(name)) == 0;
}

// A decimal member name as the standard conversion reads it: leading white space allowed,
// anything after the digits ignored; throws when it does not start with a number that fits.
int keyToInt(const Value& name) { return std::stoi(std::string(name.GetString(), name.GetStringLength())); }

// Fractions, texts, null and numbers beyond 32 bits leave the field as it was. Unsigned values
// above 2147483647 keep their bit pattern: 4294967295 is stored as -1.
void readInt(const Value& v, int& out) {
    if (v.IsInt())
        out = v.GetInt();
    else if (v.IsUint())
        out = static_cast<int>(v.GetUint()); // seeds travel as unsigned 32-bit numbers
}

void readText(const Value& v, std::string& out) {
    if (v.IsString()) out.assign(v.GetString(), v.GetStringLength());
}

// Unlike the other readers, this one assigns in every case: 1, "true" or null give false, even
// over an earlier true.
void readBool(const Value& v, bool& out) { out = v.IsBool() && v.GetBool(); }

// Elements that are not ints are left out and the rest move up: [4,"x",9] gives 4, 9. A value that
// is no array leaves the list alone, while an empty array empties it.
void readIntList(const Value& v, std::vector<int>& out) {
    if (!v.IsArray()) return;
    out.clear();
    for (const Value& e : v.GetArray())
        if (e.IsInt()) out.push_back(e.GetInt());
}

// A map given twice keeps the last one.
void readListMap(const Value& v, std::map<int, std::vector<int>>& out) {
    if (v.IsNull() || !v.IsObject()) return;
    out.clear();
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        // Converted before the value is looked at, so a bad key throws even when its value would
        // be skipped.
        int key = keyToInt(m->name);
        if (!m->value.IsArray()) continue;
        std::vector<int> list;
        readIntList(m->value, list);
        // Names that convert to the same number share one entry and the later wins, as with "7"
        // and "07".
        out[key] = std::move(list);
    }
}

// Works like readListMap, but larger unsigned values are skipped here, not wrapped as in readInt.
void readIntMap(const Value& v, std::map<int, int>& out) {
    if (v.IsNull() || !v.IsObject()) return;
    out.clear();
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        int key = keyToInt(m->name);
        if (m->value.IsInt()) out[key] = m->value.GetInt();
    }
}

void writeListMap(Writer& w, const std::map<int, std::vector<int>>& map) {
    w.StartObject();
    for (const auto& [key, list] : map) {
        // An empty list is left out, so a map holding only empty lists is written as {} and reads
        // back with no entries.
        if (list.empty()) continue;
        w.Key(std::to_string(key).c_str());
        w.StartArray();
        for (int id : list) w.Int(id);
        w.EndArray();
    }
    w.EndObject();
}

// Fields at their default are left out because the reader starts from the same defaults: an item
// with T 3 and C 17 becomes {"T":3,"C":17}. The tests ask for values above 0, so a negative id is
// not written and reads back as 0.
void writeItem(Writer& w, const ZeltoActionItem& item) {
    w.StartObject();
    w.Key("T");
    w.Int(item.T);
    if (item.C > 0) {
        w.Key("C");
        w.Int(item.C);
    }
    if (item.C2 > 0) {
        w.Key("C2");
        w.Int(item.C2);
    }
    if (item.S > 0) {
        w.Key("S");
        w.Int(item.S);
    }
    if (!item.SS.empty()) {
        w.Key("SS");
        writeListMap(w, item.SS);
    }
    if (!item.JV.empty()) {
        w.Key("JV");
        w.StartObject();
        for (const auto& [key, value] : item.JV) {
            w.Key(std::to_string(key).c_str());
            w.Int(value);
        }
        w.EndObject();
    }
    if (!item.PC.empty()) {
        w.Key("PC");
        writeListMap(w, item.PC);
    }
    if (!item.EX.empty()) {
        w.Key("EX");
        w.StartObject();
        for (const auto& [key, value] : item.EX) {
            // The length is passed because these names are free text and may hold a zero
            // character; the numeric keys above cannot.
            w.Key(key.c_str(), rapidjson::SizeType(key.size()));
            w.Int(value);
        }
        w.EndObject();
    }
    w.EndObject();
}

// Text that is not a JSON object gives the defaults; the reason is logged.
bool parseObject(const char* what, const std::string& json, rapidjson::Document& doc) {
    std::string error;
    if (!plat::parseJson(json, doc, &error)) {
        plat::logError("%s: not JSON (%s)", what, error.c_str());
        return false;
    }
    // An array or a bare number is valid JSON too, but the callers' member loops need an object.
    if (!doc.IsObject()) {
        plat::logError("%s: not a JSON object", what);
        return false;
    }
    return true;
}

} // namespace

ZeltoActionItem ZeltoActionItem::parseValue(const rapidjson::Value& value) {
    ZeltoActionItem item;
    if (!value.IsObject()) return item;
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
        if (named(m, "T"))
            readInt(m->value, item.T);
        else if (named(m, "C"))
            readInt(m->value, item.C);
        else if (named(m, "C2"))
            readInt(m->value, item.C2);
        else if (named(m, "S"))
            readInt(m->value, item.S);
        else if (named(m, "SS"))
            readListMap(m->value, item.SS);
        else if (named(m, "JV"))
            readIntMap(m->value, item.JV);
        else if (named(m, "PC"))
            readListMap(m->value, item.PC);
        else if (named(m, "EX") && m->value.IsObject()) {
            // These keys stay text, so no number conversion can throw here. Clearing first makes a
            // repeated member replace the earlier one, not merge with it.
            item.EX.clear();
            for (auto e = m->value.MemberBegin(); e != m->value.MemberEnd(); ++e)
                if (e->value.IsInt())
                    item.EX[std::string(e->name.GetString(), e->name.GetStringLength())] = e->value.GetInt();
        }
    }
    return item;
}

// U is written even when empty. With U "ann" and one item of T 3 the text is
// {"U":"ann","AS":[{"T":3}]}.
std::string ZeltoMessageData::Serialize() const {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("U");
    w.String(U.c_str(), rapidjson::SizeType(U.size()));
    if (!AS.empty()) {
        w.Key("AS");
        w.StartArray();
        for (const ZeltoActionItem& item : AS) writeItem(w, item);
        w.EndArray();
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Unusable text gives an empty AS, and ZeltoMoveReplayer ignores a message without items.
ZeltoMessageData ZeltoMessageData::parseValue(const std::string& json) {
    ZeltoMessageData data;
    rapidjson::Document doc;
    if (!parseObject("game action", json, doc)) return data;
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        if (named(m, "U")) {
            readText(m->value, data.U);
        } else if (named(m, "AS") && m->value.IsArray()) {
            data.AS.clear();
            // An element that is not an object reads as a record of defaults, so that
            // positions (seat numbers) stay as the sender meant them.
            for (const Value& e : m->value.GetArray()) data.AS.push_back(ZeltoActionItem::parseValue(e));
        }
    }
    return data;
}

// No member here is a map with numeric keys, so odd names cannot make this reader throw.
ZeltoPlayerState ZeltoPlayerState::parseValue(const rapidjson::Value& value) {
    ZeltoPlayerState s;
    if (!value.IsObject()) return s;
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
        if (named(m, "U"))
            readText(m->value, s.U);
        else if (named(m, "TDC"))
            readInt(m->value, s.TDC);
        else if (named(m, "GO"))
            readBool(m->value, s.GO);
        else if (named(m, "E"))
            readBool(m->value, s.E);
        else if (named(m, "PT"))
            readInt(m->value, s.PT);
        else if (named(m, "SC"))
            readInt(m->value, s.SC);
        else if (named(m, "H"))
            readIntList(m->value, s.H);
    }
    return s;
}

// A JV key that is no number throws, and through the loop in ServerZeltoGameState::parse that ends
// the read of the whole state.
CardSuitState CardSuitState::parseValue(const rapidjson::Value& value) {
    CardSuitState s;
    if (!value.IsObject()) return s;
    for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
        if (named(m, "ID"))
            readInt(m->value, s.ID);
        else if (named(m, "PID"))
            readText(m->value, s.PID);
        else if (named(m, "CS"))
            readIntList(m->value, s.CS);
        else if (named(m, "JV"))
            readIntMap(m->value, s.JV);
    }
    return s;
}

// When a key throws, the caller gets no half-read state, since the record is returned only at the
// end. The same short name can have another type at another level: CS is a number here and a card
// list in CardSuitState; SS is an array of melds here and an object keyed by meld id in
// ZeltoActionItem.
ServerZeltoGameState ServerZeltoGameState::parse(const std::string& json) {
    ServerZeltoGameState s;
    rapidjson::Document doc;
    if (!parseObject("game state", json, doc)) return s;
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        if (named(m, "CS"))
            readInt(m->value, s.CS);
        else if (named(m, "CMD"))
            readInt(m->value, s.CMD);
        else if (named(m, "CLN"))
            readInt(m->value, s.CLN);
        else if (named(m, "CRN"))
            readInt(m->value, s.CRN);
        else if (named(m, "DID"))
            readText(m->value, s.DID);
        else if (named(m, "PID"))
            readText(m->value, s.PID);
        else if (named(m, "RIO"))
            readBool(m->value, s.RIO);
        else if (named(m, "GIO"))
            readBool(m->value, s.GIO);
        else if (named(m, "T"))
            readIntList(m->value, s.T);
        else if (named(m, "M"))
            readIntList(m->value, s.M);
        else if (named(m, "P") && m->value.IsArray()) {
            // A repeated P replaces the earlier seats; appending would shift the seat numbers.
            s.P.clear();
            // An element that is not an object reads as a record of defaults, so that
            // positions (seat numbers) stay as the sender meant them.
            for (const Value& e : m->value.GetArray()) s.P.push_back(ZeltoPlayerState::parseValue(e));
        } else if (named(m, "SS") && m->value.IsArray()) {
            s.SS.clear();
            // An element that is not an object reads as a record of defaults, so that
            // positions (seat numbers) stay as the sender meant them.
            for (const Value& e : m->value.GetArray()) s.SS.push_back(CardSuitState::parseValue(e));
        }
    }
    return s;
}
