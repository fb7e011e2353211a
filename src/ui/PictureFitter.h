#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

class Image;

// Sizes its rectangle to the largest box of the image's picture shape that
// fits in maxSize, so that frames and rounded corners hug the picture.
class PictureFitter : public Component {
public:
    Vector2 maxSize{400.0f, 300.0f};
    Image* image = nullptr;

    void Fit();
    void Update() override { Fit(); }
};
