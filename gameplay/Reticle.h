// The aiming mark at the screen centre: near when the aimed-at surface is within wire reach.
#pragma once

class TzTexture;

class Reticle {
public:
    Reticle();

    // Inside the 2D pass.
    void Draw(float aimDistance);

    TzTexture* m_texFar = nullptr;
    TzTexture* m_texNear = nullptr;
};
