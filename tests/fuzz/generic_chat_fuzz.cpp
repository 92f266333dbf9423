// Generic request and chat line readers, with write-and-read-back of what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/ChatMessageData.h"
#include "net/GenericRequestData.h"
#include "net/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        GenericRequestData g = GenericRequestData::parse(text);
        std::string once = g.Serialize();
        // Compares the first written text with the second, not with the input, so a body whose
        // spacing or key order the writer changes still passes.
        if (GenericRequestData::parse(once).Serialize() != once) std::abort();
        // The inner try sits inside the loop, so an item whose value is no decimal does not keep
        // the later items from being tried.
        if (!g.Items.empty())
            for (const auto& [k, v] : g.Items) try {
                    (void)json::parseDecimal(v);
                } catch (const json::JsonError&) {}
    } catch (const json::JsonError&) {}
    try {
        ChatMessageData c = ChatMessageData::parse(text);
        std::string once = c.Serialize();
        if (ChatMessageData::parse(once).Serialize() != once) std::abort();
    } catch (const json::JsonError&) {}
    (void)json::redacted(text);
    // Runs on the raw text even when both readers refused it, and outside any try, so an exception
    // here fails the run.
    return 0;
}
