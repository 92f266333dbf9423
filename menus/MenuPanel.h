#pragma once
// The framed panel of the settings and profile views.
#include <string>

namespace plat {
class Layer;
}

// A layer the size of a frame picture, centred on the visible area, the picture in it.
plat::Layer* centredPicturePanel(const std::string& picture);
