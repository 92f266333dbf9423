// Envelope reading and writing: any frame is read or refused cleanly, and what is read
// writes and reads back to the same envelope.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/WSMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string frame(reinterpret_cast<const char*>(data), size);
    WSMessage m;
    if (WSMessage::read(frame, m) != WSMessage::ReadResult::Ok) return 0;
    WSMessage back;
    if (WSMessage::read(m.Serialize(), back) != WSMessage::ReadResult::Ok || back.MessageType != m.MessageType
        || back.ReferenceId != m.ReferenceId || back.Data != m.Data)
        std::abort();
    return 0;
}
