#pragma once

#include <cstdint>
#include <string>

enum class ChatMessageType : int32_t {
    PredefinedText = 1,
    Emoji = 2,
    Placeholder = 3,
    CustomText = 4,
    MascotEmoji = 5,
};

// One chat line (lobby chat 50, table chat 51, lobby chat history 53).
class ChatMessageData {
public:
    ChatMessageData() = default;
    virtual ~ChatMessageData() = default;

    std::string Username;
    std::string DisplayName;
    std::string Message;
    int32_t Type = 1; // a ChatMessageType

    ChatMessageType type() const { return static_cast<ChatMessageType>(Type); }

    // "Username", "DisplayName", "Message", "Type", always, in this order.
    std::string Serialize() const;
    // The three texts are required; "Type" absent reads 0. Malformed text raises json::JsonError.
    static ChatMessageData parse(const std::string& json);
};
