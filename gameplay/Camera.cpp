// The camera over the shader manager's camera record; it reads the running game's player.
#include "Camera.h"

#include "Game.h"
#include "GameManager.h"
#include "Player.h"
#include "TzShaderManager.h"

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// Each update eases the field of view, then builds the view and projection from the player and
// uploads them in the shared camera record. Later readers of the record, such as the billboards,
// see these values until the next update.
constexpr float kDegToRad = 0.017453292f;
constexpr float kAspect = 1.7777778f;
constexpr float kNear = 0.01f;
constexpr float kFar = 1000.0f;
constexpr float kMinFov = 40.0f;
constexpr float kMaxFov = 60.0f;

}  // namespace

void Camera::Update(bool wireReached)
{
    // In another scene, such as the title, the cast gives null and the record keeps its last
    // contents.
    Game* game = dynamic_cast<Game*>(GameManager::GetInstance().m_sceneManager.m_currentScene);
    if (!game || !game->m_player) {
        return;
    }
    const Player& player = *game->m_player;

    // Narrowing from 60 to 40 takes about 200 updates at 0.1, or 58 at 0.35 once the wire has
    // reached; widening back takes 40.
    if (player.m_isAttached || player.m_isSliding) {
        m_fov -= 0.1f;
        if (wireReached) {
            m_fov -= 0.25f;
        }
        if (m_fov <= kMinFov) {
            m_fov = kMinFov;
        }
    } else {
        m_fov += 0.5f;
        if (m_fov >= kMaxFov) {
            m_fov = kMaxFov;
        }
    }

    TzConstantBuffer<cbCamera>& record = TzShaderManager::GetInstance().m_cbCamera;
    cbCamera& camera = record.Work();
    const Vector3 eye = player.m_pos;
    const Vector3 target = eye + player.GetForward();
    camera.g_mV = Matrix(XMMatrixLookAtLH(eye, target, Vector3(0.0f, 1.0f, 0.0f)));
    camera.g_CamPos = camera.g_mV.Invert().Translation();
    camera.g_mP = Matrix(XMMatrixPerspectiveFovLH(m_fov * kDegToRad, kAspect, kNear, kFar));
    record.Write();
}
