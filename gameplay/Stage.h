// The level: one static model that is drawn and collided with, the void planes far below it and
// the particles at its far end.
#pragma once

#include "math/MathKit.h"

class TzModel;
class VoidPlanes;
class StageParticleManager;

class Stage {
public:
    // The stage model from the model cache.
    Stage();
    // A given model (not owned): how a test hands the game a small world.
    explicit Stage(const TzModel* model);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void Update();
    void Draw();
    void DrawVoidPlanes();
    void DrawParticles();

    // Any hit of the ray on the stage; dist is the ray parameter of the nearest one.
    bool RayTest(const DirectX::SimpleMath::Vector3& origin, const DirectX::SimpleMath::Vector3& dir, float& dist) const;
    // True when the surface the ray meets lies within the clearance (11.25 from a face whose
    // normal is exactly (0, 1, 0), 4 from any other); push then puts pos back at the clearance.
    bool HitCheck(const DirectX::SimpleMath::Vector3& pos, const DirectX::SimpleMath::Vector3& dir, float& dist,
                  DirectX::SimpleMath::Vector3& push) const;
    // As HitCheck, and normal gets the face normal whenever the ray meets the stage.
    bool HitCheckNormal(const DirectX::SimpleMath::Vector3& pos, const DirectX::SimpleMath::Vector3& dir, float& dist,
                        DirectX::SimpleMath::Vector3& push, DirectX::SimpleMath::Vector3& normal) const;

    DirectX::SimpleMath::Matrix m_world;
    const TzModel* m_pModel = nullptr;
    VoidPlanes* m_pVoidPlanes = nullptr;
    StageParticleManager* m_pParticleManager = nullptr;
};
