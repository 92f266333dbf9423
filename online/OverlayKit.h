#pragma once
// Pieces the table's overlays share.
#include <string>

#include "core/ApplicationContext.h"

class PlayerIcon;

namespace overlaykit {

// A badge for a user at seat index `seat` (its name shaped as peer text), or null when it
// cannot be made.
PlayerIcon* badge(const User& user, int seat, bool showName);
// Two texts read one after the other (`first`, a space, then `second`): side by side left to
// right, or `first` on the right when the interface reads right to left. Both arrive as a label
// draws them (translations shaped, peer text through lobbytext::shown); spaces at their ends go.
std::string inReadingOrder(const std::string& first, const std::string& second);
// The translated text of a language key.
std::string text(const std::string& key);

} // namespace overlaykit
