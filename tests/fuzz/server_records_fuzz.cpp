// Reply and notification readers: any Data text gives a record or raises json::JsonError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/Json.h"
#include "net/ServerRecords.h"

namespace {

// Runs one reader and swallows json::JsonError alone; an exception of another type leaves the fuzz
// entry point uncaught, which the fuzzer reports as a crash.
template <class F> void guarded(F f) {
    try {
        f();
    } catch (const json::JsonError&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Each reader has its own guard, so a text refused by one still reaches the rest. The lambda
    // may borrow text by reference because guarded calls it before returning.
    guarded([&] { (void)LoginResponseData::parse(text); });
    guarded([&] { (void)JoinServerResponseData::parse(text); });
    guarded([&] { (void)JoinLobbyResponseData::parse(text); });
    guarded([&] { (void)JoinLobbyNotificationData::parse(text); });
    guarded([&] { (void)CreateRoomResponseData::parse(text); });
    guarded([&] { (void)JoinRoomResponseData::parse(text); });
    guarded([&] { (void)UserActionNotificationData::parse(text); });
    guarded([&] { (void)AcknowledgmentData::parse(text); });
    guarded([&] { (void)FriendMessageData::parse(text); });
    return 0;
}
