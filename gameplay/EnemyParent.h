// The base of every enemy: a world matrix that only ever turns about the vertical axis at the
// spawn point, a drawn model, an aiming hull for the ray tests, and the current behaviour state.
#pragma once

#include "math/MathKit.h"

class EnemyState;
class TzModel;

class EnemyParent {
public:
    EnemyParent() = default;
    // Destroys the current state.
    virtual ~EnemyParent();
    EnemyParent(const EnemyParent&) = delete;
    EnemyParent& operator=(const EnemyParent&) = delete;

    // Runs the state; a state it hands back replaces it and first acts next frame.
    virtual void Update(const DirectX::SimpleMath::Vector3& target);
    // Expects the standard shader bound.
    virtual void Draw();
    // Within 40 of the enemy: a ray from pos along dir against the hull that meets it within a
    // stand-off of 4; push then puts pos back at the stand-off.
    virtual bool HitCheck(const DirectX::SimpleMath::Vector3& pos, const DirectX::SimpleMath::Vector3& dir,
                          float& dist, DirectX::SimpleMath::Vector3& push);
    // Only an enemy less than 200 from the origin answers; dist is written on a hit only.
    virtual bool RayTest(const DirectX::SimpleMath::Vector3& origin, const DirectX::SimpleMath::Vector3& dir,
                         float& dist);

    DirectX::SimpleMath::Vector3 Position() const { return m_mWorld.Translation(); }

    // Rotations about y, then the spawn translation: the third row is the facing.
    DirectX::SimpleMath::Matrix m_mWorld;
    bool m_isDead = false;
    // Owned by the model cache.
    TzModel* m_pModel = nullptr;
    // Never drawn.
    TzModel* m_pHitModel = nullptr;
    // Owned; never null once the enemy is built.
    EnemyState* m_pState = nullptr;
};
