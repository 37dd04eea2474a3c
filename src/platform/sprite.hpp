#pragma once

#include <string>

namespace pr {

// A picture to draw: a whole image of the asset pack, or one cell of an image
// cut as a grid of cols x rows cells numbered row-major. Its name is the image
// path relative to the asset root, followed by '#' and the cell number when it
// is one cell of a grid. An empty sprite draws nothing.
struct Sprite {
    std::string image;
    int cols = 1;
    int rows = 1;
    int cell = -1;

    bool empty() const { return image.empty(); }
    std::string name() const { return cell < 0 ? image : image + "#" + std::to_string(cell); }
    bool operator==(const Sprite&) const = default;
};

}  // namespace pr
