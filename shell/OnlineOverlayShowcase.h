#pragma once
// Developer scenes of the online table's overlays, for looking at them in a window
// (`--overlay chat|details|invite|notice[,LANG]`): the chat picker open with a bubble at each
// seat; a seated player's details card as the table's owner sees it; the owner's invitation
// panel with three friends (one online, one ticked); a friend request notice. Not part of the
// game's own screens.
#include <string>

namespace plat {
class Scene;
}

bool isOnlineOverlayKind(const std::string& kind);
// Adds the overlay of `kind` to the scene (a table background already on it).
void addOnlineOverlay(plat::Scene* scene, const std::string& kind);
