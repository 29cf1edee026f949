// The player's frame, step by step, over the stage's ray and collision queries, the edge
// latches of the game-wide state and the window layer's cursor and key state.
#include "Player.h"

#include "Application.h"
#include "EnemyManager.h"
#include "Game.h"
#include "GameManager.h"
#include "Stage.h"
#include "TzSoundEffect.h"
#include "TzSoundInstance.h"

using namespace DirectX::SimpleMath;

namespace {

constexpr float kDegToRad = 0.017453292f;
// Degrees per pixel of cursor travel: 40 pixels turn the view by 10 degrees.
constexpr float kLookScale = 0.25f;
constexpr float kPitchLimit = 60.0f;
constexpr float kWalkSpeed = 1.25f;
// Taken off the vertical speed per frame, after the move. A plain jump from 2.0 therefore rises
// 2.0 + 1.9 + ... + 0.1 = 21 units over 20 frames if nothing is hit.
constexpr float kGravity = 0.1f;
constexpr float kJumpSpeed = 2.0f;
constexpr float kSlideJumpSpeed = 3.0f;
constexpr float kSlideJumpThreshold = 2.0f;
// Both the floor of the slide speed and the value at which sliding stops moving the player. From
// 1.5 the gain gives 1.7, 1.9, 2.1, so the third sloping frame passes the threshold for the higher
// jump.
constexpr float kSlideRest = 1.5f;
constexpr float kSlideMax = 4.0f;
constexpr float kSlideGain = 0.2f;
constexpr float kSlideDecay = 0.07f;
constexpr float kSlopeDrop = 2.0f;
constexpr float kWireReach = 200.0f;
constexpr float kPullGain = 0.4f;
constexpr float kPullMax = 4.0f;
// A full pull of 4.0 fades over 54 frames once the wire is off, against 10 frames to build it up
// at 0.4.
constexpr float kPullDecay = 0.075f;
constexpr float kWallJumpRise = 2.5f;
constexpr float kMinZ = -8.0f;

const Vector3 kDown(0.0f, -1.0f, 0.0f);

bool IsDown(int virtualKey)
{
    // The high bit tells that the key is down now; the other bits are masked out.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// The unit of the zero vector is the zero vector.
Vector3 Unit(const Vector3& v)
{
    Vector3 unit;
    v.Normalize(unit);
    return unit;
}

void Play(const std::shared_ptr<TzSoundInstance>& voice)
{
    if (voice) {
        voice->Play(false, true);
    }
}

bool IsPlaying(const std::shared_ptr<TzSoundInstance>& voice)
{
    return voice && voice->IsPlaying();
}

void MakeVoice(const char* path, float volume, std::shared_ptr<TzSoundEffect>& sound,
               std::shared_ptr<TzSoundInstance>& voice)
{
    sound = std::make_shared<TzSoundEffect>();
    sound->Load(path);
    voice = sound->CreateInstance(false);
    if (voice) {
        voice->SetVolume(volume);
    }
}

}  // namespace

Player::Player(Game* game) : m_pGame(game), m_pos(GameManager::GetInstance().m_spawnPos)
{
    // Turns the client point (640, 360) into screen coordinates in place, because GetCursorPos and
    // SetCursorPos work in those.
    ClientToScreen(Application::GetInstance().m_window.m_hWnd, &m_cursorCentre);
    SetCursorPos(m_cursorCentre.x, m_cursorCentre.y);
    MakeVoice("Data/Sound/Jump.Wav", 0.025f, m_jumpSound, m_jumpInstance);
    MakeVoice("Data/Sound/Land.Wav", 0.05f, m_landSound, m_landInstance);
    MakeVoice("Data/Sound/WindWire.wav", 0.1f, m_windWireSound, m_windWireInstance);
    MakeVoice("Data/Sound/ShotWire.wav", 0.1f, m_shotWireSound, m_shotWireInstance);
    MakeVoice("Data/Sound/Sliding.Wav", 0.15f, m_slidingSound, m_slidingInstance);
}

// A voice still playing finishes, kept alive by the audio manager's play list.
Player::~Player() = default;

Vector3 Player::GetForward() const
{
    const float p = m_pitch * kDegToRad;
    const float y = m_yaw * kDegToRad;
    return Vector3(std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y));
}

Vector3 Player::GetFlatForward() const
{
    const float y = m_yaw * kDegToRad;
    return Vector3(std::sin(y), 0.0f, std::cos(y));
}

// The order matters: the moving steps write m_pos directly, so a later step starts from the place
// an earlier one corrected. WireButton precedes WireState so that a click takes effect in the same
// frame, and PullMove follows because it needs the pull direction and speed WireState has just
// set.
void Player::Update(bool wireReached, bool swordHitEnemy)
{
    Look();
    Walk();
    Gravity();
    Jump();
    SlopeTest();
    SlideMove();
    WireButton();
    WireState(wireReached, swordHitEnemy);
    PullMove();
    // Covers the drift after a release. PullMove has already scaled m_pullVector to this frame's
    // step, so it serves as the direction of the test.
    if (m_pullSpeed > 0.0f && !m_isAttached) {
        PushOut(m_pullVector);
    }
    if (m_pos.z < kMinZ) {
        m_pos.z = kMinZ;
    }
    // Built last, so that the matrices carry the corrected and clamped position. Pitch is applied
    // before yaw, matching GetForward; the body matrix leaves pitch out and stays upright when the
    // player looks up or down.
    const Matrix yaw = Matrix::CreateRotationY(m_yaw * kDegToRad);
    const Matrix at = Matrix::CreateTranslation(m_pos);
    m_mCamera = Matrix::CreateRotationX(m_pitch * kDegToRad) * yaw * at;
    m_mBody = yaw * at;
}

bool Player::PushOut(const Vector3& dir)
{
    if (!m_pGame->m_enemyManager->PushOut(m_pos, m_radius, m_push) &&
        !m_pGame->m_stage->HitCheck(m_pos, dir, m_hitDist, m_push)) {
        return false;
    }
    m_pos += m_push;
    return true;
}

void Player::Look()
{
    POINT cursor = {};
    GetCursorPos(&cursor);
    const HWND window = Application::GetInstance().m_window.m_hWnd;
    // With another window active the cursor is neither read as a turn nor pulled back to the
    // centre.
    if (window == nullptr || GetActiveWindow() != window) {
        return;
    }
    m_yaw += static_cast<float>(cursor.x - m_cursorCentre.x) * kLookScale;
    m_pitch += static_cast<float>(cursor.y - m_cursorCentre.y) * kLookScale;
    if (m_pitch > kPitchLimit) {
        m_pitch = kPitchLimit;
    } else if (m_pitch < -kPitchLimit) {
        m_pitch = -kPitchLimit;
    }
    // Recentring makes the next offset the movement since this frame; without it one displacement
    // would keep turning the view.
    SetCursorPos(m_cursorCentre.x, m_cursorCentre.y);
}

void Player::Walk()
{
    // On the wire the walking keys don't move the player; WireState reads them to let go of a
    // wall.
    if (m_isAttached) {
        return;
    }
    const float y = m_yaw * kDegToRad;
    const Vector3 forward(std::sin(y), 0.0f, std::cos(y));
    const Vector3 right(std::cos(y), 0.0f, -std::sin(y));
    Vector3 sum;
    if (IsDown('W')) sum += forward;
    if (IsDown('S')) sum -= forward;
    if (IsDown('A')) sum -= right;
    if (IsDown('D')) sum += right;
    // Opposite keys cancel exactly: no move and no push-out test.
    if (sum == Vector3::Zero) {
        return;
    }
    // Scaling the unit vector keeps diagonals no faster: W and D sum to length 1.41, yet the step
    // is still 1.25.
    const Vector3 move = Unit(sum) * kWalkSpeed;
    m_pos += move;
    PushOut(move);
}

void Player::Gravity()
{
    if (!m_isGravityOn) {
        return;
    }
    m_pos += m_velocity;
    // Lowered before the test, so a standing player, whose velocity was zeroed, still tests
    // downward with -0.1 and finds the floor again.
    m_velocity.y -= kGravity;
    if (!m_pGame->m_stage->HitCheck(m_pos, m_velocity, m_hitDist, m_push)) {
        m_isAirborne = true;
        return;
    }
    // Only the height is corrected: a fall never slides the player sideways.
    m_pos.y += m_push.y;
    // A contact while still rising corrects the height but keeps the velocity and the airborne
    // state. Landing clears the whole velocity, including the sideways part of a wall jump.
    if (m_velocity.y < 0.0f) {
        m_velocity = Vector3::Zero;
        if (m_isAirborne && !m_isSliding) {
            Play(m_landInstance);
        }
        m_isAirborne = false;
    }
}

void Player::Jump()
{
    // The latch isn't touched in the air, so a Space press made before landing doesn't jump on
    // touchdown: the key must first be seen up on a grounded frame.
    if (m_isAirborne) {
        return;
    }
    bool& latch = GameManager::GetInstance().m_spaceLatch;
    if (!IsDown(VK_SPACE)) {
        latch = false;
        return;
    }
    if (latch) {
        return;
    }
    latch = true;
    m_velocity.y = m_slideSpeed > kSlideJumpThreshold ? kSlideJumpSpeed : kJumpSpeed;
    m_isAirborne = true;
    Play(m_jumpInstance);
}

void Player::SlopeTest()
{
    const Stage& stage = *m_pGame->m_stage;
    float dHere = 0.0f;
    // Here and below, a query that finds nothing leaves the slide flag and speed as they were. The
    // push is not applied; the distance is what counts.
    if (!stage.HitCheck(m_pos, kDown, dHere, m_push)) {
        return;
    }
    const Vector3 ahead = m_pos + GetFlatForward();
    float dAhead = 0.0f;
    if (!stage.RayTest(ahead, kDown, dAhead)) {
        return;
    }
    const Vector3 groundHere = m_pos - Vector3(0.0f, dHere, 0.0f);
    const Vector3 groundAhead = ahead - Vector3(0.0f, dAhead, 0.0f);
    // Compares the ground below with the ground one unit ahead. Heights 5.0 and 5.5 give -0.5,
    // uphill, no slide; 5.0 and 4.5 give 0.5, a slide; a ledge of 2 or more is no slope.
    const float drop = groundHere.y - groundAhead.y;
    if (drop > 0.0f && drop < kSlopeDrop) {
        if (!IsPlaying(m_slidingInstance)) {
            Play(m_slidingInstance);
        }
        m_slideSpeed += kSlideGain;
        if (m_slideSpeed > kSlideMax) {
            m_slideSpeed = kSlideMax;
        }
        m_isSliding = true;
        m_slideVector = groundAhead - groundHere;
        return;
    }
    m_isSliding = false;
    // Off the slope the speed fades while m_slideVector keeps its last direction, so the player
    // glides on. From 4.0 this takes 36 frames, and the sound stops only at the end.
    m_slideSpeed -= kSlideDecay;
    if (m_slideSpeed < kSlideRest) {
        m_slideSpeed = kSlideRest;
        if (IsPlaying(m_slidingInstance)) {
            m_slidingInstance->Stop();
        }
    }
}

void Player::SlideMove()
{
    if (!(m_slideSpeed > kSlideRest)) {
        return;
    }
    if (m_isAttached) {
        m_isSliding = false;
        m_slideSpeed = kSlideRest;
    } else {
        // Only the direction of the stored vector matters, so rescaling it on each gliding frame
        // is harmless.
        m_slideVector = Unit(m_slideVector) * m_slideSpeed;
        m_pos += m_slideVector;
    }
    if (m_pGame->m_stage->HitCheck(m_pos, m_slideVector, m_hitDist, m_push)) {
        m_pos += m_push;
    }
}

void Player::WireButton()
{
    bool& latch = GameManager::GetInstance().m_clickLatch;
    if (!IsDown(VK_LBUTTON)) {
        latch = false;
        return;
    }
    if (latch) {
        return;
    }
    latch = true;
    // A second click releases the wire and fires no new shot.
    if (m_isAttached) {
        m_isAttached = false;
        return;
    }
    const Vector3 fwd = GetForward();
    // An enemy hit wins, even with a wall nearer on the line of sight.
    if (!m_pGame->m_enemyManager->RayTest(m_pos, fwd, m_hitDist) &&
        !m_pGame->m_stage->RayTest(m_pos, fwd, m_hitDist)) {
        Play(m_windWireInstance);
        return;
    }
    // The aim is a unit vector, so the hit distance is also the anchor's distance; exactly 200
    // still attaches.
    m_anchorPos = m_pos + fwd * m_hitDist;
    if (Vector3::Distance(m_anchorPos, m_pos) <= kWireReach) {
        m_isAttached = true;
    } else {
        Play(m_windWireInstance);
    }
}

void Player::WireState(bool wireReached, bool swordHitEnemy)
{
    // Refreshed only while attached. After a release the last direction stays, and the drift
    // follows it.
    if (m_isAttached) {
        m_pullVector = m_anchorPos - m_pos;
    }
    m_isGravityOn = true;
    m_isLeftArmRaised = false;

    if (swordHitEnemy) {
        // The katana's hit drops the wire; the player drifts on with the speed reached.
        m_isAttached = false;
        m_isPulling = false;
        m_isWallJumped = false;
    } else {
        m_isPulling = false;
        m_isWallJumped = false;
        if (m_isAttached) {
            m_isWindWirePending = true;
            const bool isEnemyContact = m_pGame->m_enemyManager->PushOut(m_pos, m_radius, m_push);
            const bool isContact = isEnemyContact ||
                m_pGame->m_stage->HitCheckNormal(m_pos, m_pullVector, m_hitDist, m_wallPush, m_hitNormal);
            if (!isContact) {
                // The pull gathers speed only once the wire has visibly reached the anchor.
                if (wireReached) {
                    m_pullSpeed += kPullGain;
                    if (m_pullSpeed > kPullMax) {
                        m_pullSpeed = kPullMax;
                    }
                    m_isLeftArmRaised = true;
                }
                // Takes effect in the next frame's Gravity. Clearing the velocity as well makes a
                // later fall start from rest, and the airborne flag keeps Jump from using Space.
                m_isGravityOn = false;
                m_isAirborne = true;
                m_velocity = Vector3::Zero;
                m_isPulling = true;
                return;
            }
            m_pullSpeed = 0.0f;
            // An enemy's contact moves the player by the enemy's own push: the wall push and
            // the normal are still the last stage contact's.
            if (isEnemyContact) {
                m_pos += m_push;
            } else if (m_isContactPushPending) {
                m_pos += m_wallPush;
            }
            m_isContactPushPending = false;
            m_isGravityOn = false;
            m_isAirborne = true;
            m_isLeftArmRaised = true;
            if (isEnemyContact) {
                // An enemy holds no one: out of its body, the wire lets go.
                m_isAttached = false;
            } else if (m_hitNormal.y == 0.0f) {
                // Only an exactly vertical wall holds the player.
                if (IsDown(VK_SPACE)) {
                    Play(m_landInstance);
                    m_wallPush = Unit(m_wallPush);
                    // The unit push leads away from the wall: a push of (0.3, 0, 0) gives (1, 2.5,
                    // 0). Gravity is still off in the next frame, so the leap starts moving the
                    // frame after.
                    m_velocity = Vector3(m_wallPush.x, kWallJumpRise, m_wallPush.z);
                    m_isAttached = false;
                    m_isWallJumped = true;
                }
                if (IsDown('W') || IsDown('A') || IsDown('S') || IsDown('D')) {
                    m_isAttached = false;
                }
            } else {
                m_isAttached = false;
            }
            return;
        }
    }

    // Reached only without the wire, since both attached outcomes return earlier.
    if (IsPlaying(m_shotWireInstance)) {
        m_shotWireInstance->Pause();
    }
    if (m_isWindWirePending) {
        Play(m_windWireInstance);
        m_isWindWirePending = false;
    }
    m_pullSpeed -= kPullDecay;
    if (m_pullSpeed <= 0.0f) {
        m_pullSpeed = 0.0f;
    } else if (m_pGame->m_enemyManager->PushOut(m_pos, m_radius, m_push) ||
               m_pGame->m_stage->HitCheckNormal(m_pos, m_pullVector, m_hitDist, m_push, m_hitNormal)) {
        m_pos += m_push;
    }
    m_isContactPushPending = true;
}

void Player::PullMove()
{
    if (m_pullVector == Vector3::Zero || !(m_pullSpeed > 0.0f)) {
        return;
    }
    if (!IsPlaying(m_shotWireInstance)) {
        Play(m_shotWireInstance);
    }
    // Rescaled in place to this frame's step, for the pull and the drift alike; the downward test
    // then lifts the player out of ground the step ran into.
    m_pullVector = Unit(m_pullVector) * m_pullSpeed;
    m_pos += m_pullVector;
    if (m_pGame->m_stage->HitCheck(m_pos, kDown, m_hitDist, m_push)) {
        m_pos += m_push;
    }
}
