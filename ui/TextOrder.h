#pragma once
// Text in the interface's reading order, shared by every screen: captions with their values,
// counts, chat speakers and peer text in Arabic (right to left) and the other languages.
#include <cstddef>
#include <string>

namespace textorder {

// Longest name or chat message shown: what the chat field lets a player type.
constexpr std::size_t kMaxChatCharacters = 154;

// Whether the interface reads right to left (Arabic).
bool rightToLeft();
// A caption followed by its value ("Players: 12"). Arabic captions arrive shaped in visual
// order, so there the value goes first (on the left) to read right to left.
std::string withValue(const std::string& caption, const std::string& value);
// A count before its caption ("2 Players"); after it in Arabic.
std::string numbered(const std::string& number, const std::string& caption);
// The sender of a chat line followed by a colon (the colon on the left in Arabic).
std::string speaker(const std::string& name);
// Two texts read one after the other (`first`, a space, then `second`): side by side left to
// right, or `first` on the right when the interface reads right to left. Both arrive as a label
// draws them (translations shaped, peer text through `shown`); spaces at their ends go.
std::string inReadingOrder(const std::string& first, const std::string& second);
// Peer text (names, free chat) as a label draws it: Arabic shaped and in right-to-left order
// (labels draw left to right); other text unchanged.
std::string shown(const std::string& text);
// At most `count` characters (not bytes) of a UTF-8 text.
std::string cut(const std::string& text, std::size_t count = kMaxChatCharacters);

} // namespace textorder
