// Owner of the stage particles.
#include "StageParticleManager.h"

#include "StageParticle.h"
#include "UpdateAndRemove.h"

StageParticleManager::~StageParticleManager()
{
    for (StageParticle* particle : m_particles) {
        delete particle;
    }
    m_particles.clear();
}

void StageParticleManager::Add(const DirectX::SimpleMath::Vector3& pos)
{
    m_particles.push_back(new StageParticle(pos));
}

void StageParticleManager::Update()
{
    // A particle clears m_isAlive inside its own Update once its alpha drops below 0, so it is
    // deleted in that same pass, before Draw could see it; the lambda only reports.
    UpdateAndRemove(m_particles, [](const StageParticle& particle) { return !particle.m_isAlive; });
}

void StageParticleManager::Draw()
{
    for (StageParticle* particle : m_particles) {
        particle->Draw();
    }
}
