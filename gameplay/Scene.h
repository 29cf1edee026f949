// The base of the scenes: it fixes the order of every frame (update, light upload, clears,
// camera, draw); the scenes fill in the steps.
#pragma once

class Scene
{
public:
    virtual ~Scene() = default;
    virtual void Update() {}
    virtual void Draw() {}
    virtual void SetCamera() {}
    // One whole frame; no scene overrides it.
    virtual void Frame();
};
