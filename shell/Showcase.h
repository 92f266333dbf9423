#pragma once
// A scene that shows the platform's node kinds and widgets side by side: a developer tool for
// looking at drawing, clipping, text and touch handling in the window.
namespace plat {
class Scene;
}

plat::Scene* createShowcaseScene();
