#pragma once
// A developer scene of the shared UI kit: a themed table with turn pointers and meld holders,
// the small widgets, a player badge with its countdown ring, a player card, and buttons that
// raise each dialog, popup and notice.
namespace plat {
class Scene;
}

plat::Scene* createUiKitShowcaseScene();
