#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

class SpriteRenderer;

// One coloured half-cell of a grid. The front shape carries the colour; the
// back shape shows the previous colour while a change grows in, and lies on
// top as a dark veil while the triangle is disabled.
class Triangle : public Component {
public:
    static constexpr float animationTime = 0.4f;
    // Where the growing front shape starts: towards the right-angle corner.
    static constexpr float animationOffset = 0.25f;
    static constexpr int backSortingOrder = 0;
    static constexpr int frontSortingOrder = 1;
    static constexpr int veilSortingOrder = 2;

    SpriteRenderer* spriteFront = nullptr;
    SpriteRenderer* spriteBack = nullptr;
    Color lastColor = Color::White();

    Color GetColor() const;
    // False when the triangle is disabled or already of that colour.
    bool SetColor(const Color& pNewColor, bool pAnimate);
    void OnAnimationComplete();

    int TriangleIndex() const { return triangleIndex; }
    void SetTriangleIndex(int pIndex) { triangleIndex = pIndex; }

    void SetIsEnabled(bool pIsEnabled);
    bool IsTriangleEnabled() const { return isEnabled; }

    void Awake() override;

private:
    void StopAnimation();
    void ShowBack(bool pShown);

    int triangleIndex = 0;
    bool isEnabled = true;
};
