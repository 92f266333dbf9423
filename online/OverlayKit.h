#pragma once
// Pieces the table's overlays share.
#include <string>

#include "core/ApplicationContext.h"

class PlayerIcon;

namespace overlaykit {

// A badge for a user at seat index `seat` (its name shaped as peer text), or null when it
// cannot be made.
PlayerIcon* badge(const User& user, int seat, bool showName);
// The translated text of a language key.
std::string text(const std::string& key);

} // namespace overlaykit
