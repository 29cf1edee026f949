// Rays against every triangle of a placed model: the nearest hit's ray parameter, and the
// world-space normal of the triangle hit.
#pragma once

#include "TzModel.h"
#include "math/MathKit.h"

// True on a hit in front of rayPos; dist = s with the hit at rayPos + s * rayDir. On a miss the
// outputs are left as they were.
bool TzRayToModel(const TzModel* model, const DirectX::SimpleMath::Matrix& world,
                  const DirectX::SimpleMath::Vector3& rayPos, const DirectX::SimpleMath::Vector3& rayDir,
                  float& dist);
bool TzRayToModelWithNormal(const TzModel* model, const DirectX::SimpleMath::Matrix& world,
                            const DirectX::SimpleMath::Vector3& rayPos, const DirectX::SimpleMath::Vector3& rayDir,
                            float& dist, DirectX::SimpleMath::Vector3& normal);
