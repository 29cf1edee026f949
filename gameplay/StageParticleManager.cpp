// Owner of the stage particles.
#include "StageParticleManager.h"

#include "StageParticle.h"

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
    // Each is updated once, in order; a dead one goes at once and the rest keep their order.
    size_t kept = 0;
    for (StageParticle* particle : m_particles) {
        particle->Update();
        if (particle->m_isAlive) {
            m_particles[kept++] = particle;
        } else {
            delete particle;
        }
    }
    m_particles.resize(kept);
}

void StageParticleManager::Draw()
{
    for (StageParticle* particle : m_particles) {
        particle->Draw();
    }
}
