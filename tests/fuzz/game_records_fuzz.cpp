// Game-action and game-state records as the server sends them: any text reads (as the record or
// its defaults) or raises the documented key errors; a record that was read writes a text that
// reads back to the same record (numbers the writer leaves out reading as 0), and the text is
// settled after one round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "rules/ZeltoMessageData.h"

namespace {

// The writer leaves out card and meld numbers that are not above 0: they read back as 0.
int written(int number) { return number > 0 ? number : 0; }

bool sameItem(const ZeltoActionItem& read, const ZeltoActionItem& again) {
    return read.T == again.T && written(read.C) == again.C && written(read.C2) == again.C2 && written(read.S) == again.S
        && read.JV == again.JV && read.EX == again.EX;
}

void actions(const std::string& text) {
    ZeltoMessageData m;
    try {
        m = ZeltoMessageData::parseValue(text);
    } catch (const std::invalid_argument&) { return; } catch (const std::out_of_range&) {
        return;
    }
    // A meld map whose lists are all empty is written as {} and reads back as no map: the text
    // settles after one round.
    const std::string once = m.Serialize();
    ZeltoMessageData again = ZeltoMessageData::parseValue(once);
    const std::string twice = again.Serialize();
    if (ZeltoMessageData::parseValue(twice).Serialize() != twice || again.U != m.U || again.AS.size() != m.AS.size())
        std::abort();
    for (size_t i = 0; i < m.AS.size(); ++i)
        if (!sameItem(m.AS[i], again.AS[i])) std::abort();
}

void state(const std::string& text) {
    try {
        ServerZeltoGameState s = ServerZeltoGameState::parse(text);
        for (const ZeltoPlayerState& p : s.P)
            if (p.H.size() > text.size()) std::abort();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {}
}

// The entry points that take a value: every element of the document, at any depth the reader
// lets through.
void values(const std::string& text) {
    rapidjson::Document doc;
    if (!plat::parseJson(text, doc) || !doc.IsArray()) return;
    for (const rapidjson::Value& v : doc.GetArray()) {
        try {
            (void)ZeltoActionItem::parseValue(v);
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {}
        try {
            (void)CardSuitState::parseValue(v);
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {}
        (void)ZeltoPlayerState::parseValue(v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        plat::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    actions(text);
    state(text);
    values(text);
    return 0;
}
