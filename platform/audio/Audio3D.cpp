// The kit's 3D listener and emitter: the library's records with the kit's defaults. Each
// keeps its cone (and the emitter its azimuth table) inside itself, so copies re-point there.
#include <cmath>
#include <cstring>

#include "audio/AudioKit.h"

namespace DirectX {
namespace {

// A zero vector comes back unchanged instead of being divided by zero, so a caller can still tell
// that there was no direction.
XMFLOAT3 Normalized(const XMFLOAT3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0f) return v;
    return XMFLOAT3(v.x / length, v.y / length, v.z / length);
}

XMFLOAT3 Cross(const XMFLOAT3& a, const XMFLOAT3& b) {
    return XMFLOAT3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const XMFLOAT3& a, const XMFLOAT3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool Finite(const XMFLOAT3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Front and top must be unit length and at right angles for the library.
bool OrientationValid(const XMFLOAT3& front, const XMFLOAT3& top) {
    if (!Finite(front) || !Finite(top)) return false;
    const float eps = 1e-5f;
    // The first two tests compare squared lengths, which saves the roots; near 1 a squared length
    // is off by about twice the error of the length itself. A NaN fails each comparison.
    return std::fabs(Dot(front, front) - 1.0f) < eps && std::fabs(Dot(top, top) - 1.0f) < eps &&
           std::fabs(Dot(front, top)) < eps;
}

// Velocity from the step, facing along it, top kept at right angles to the facing.
void FollowStep(XMFLOAT3& position, XMFLOAT3& velocity, XMFLOAT3& front, XMFLOAT3& top,
                const XMFLOAT3& newPos, const XMFLOAT3& upDir, float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    // Nothing changes then, not even the position, so the next valid step covers the whole
    // distance.
    if (!(dt > 0.0f)) return;
    const XMFLOAT3 delta(newPos.x - position.x, newPos.y - position.y, newPos.z - position.z);
    // Units per second: moving 3 units in 0.5 s gives 6.
    velocity = XMFLOAT3(delta.x / dt, delta.y / dt, delta.z / dt);
    const XMFLOAT3 facing = Normalized(delta);
    // Standing still gives a zero velocity but keeps the last facing and top, since a zero step
    // has no direction to take them from.
    if (Dot(facing, facing) > 0.0f) {
        front = facing;
        // The inner product is the sideways axis, the outer one a top square to the facing. For
        // facing (0, 0, 1) and upDir (0, 1, 0) the side is (1, 0, 0) and the top (0, 1, 0); a
        // tilted upDir is straightened the same way.
        top = Normalized(Cross(facing, Normalized(Cross(upDir, facing))));
    }
    // Moved last, because the step above is measured from the old position.
    position = newPos;
}

// Full level at distance 0, silence at 1, straight between. These two globals are shared by every
// emitter that takes the linear curves, so a change here reaches all of them.
X3DAUDIO_DISTANCE_CURVE_POINT g_linearPoints[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
X3DAUDIO_DISTANCE_CURVE g_linearCurve = {g_linearPoints, 2};

}  // namespace

AudioListener::AudioListener() : X3DAUDIO_LISTENER{}, ListenerCone{} {
    OrientFront = XMFLOAT3(0.0f, 0.0f, -1.0f);
    OrientTop = XMFLOAT3(0.0f, 1.0f, 0.0f);
    Position = XMFLOAT3(0.0f, 0.0f, 0.0f);
    Velocity = XMFLOAT3(0.0f, 0.0f, 0.0f);
    pCone = nullptr;
}

AudioListener::AudioListener(const AudioListener& other) : X3DAUDIO_LISTENER(other), ListenerCone(other.ListenerCone) {
    // The base copy brought over a pointer into the other listener's cone, which would dangle once
    // that listener is gone. A null pointer or a cone held elsewhere is kept as it is.
    if (other.pCone == &other.ListenerCone) pCone = &ListenerCone;
}

AudioListener& AudioListener::operator=(const AudioListener& other) {
    if (this == &other) return *this;
    static_cast<X3DAUDIO_LISTENER&>(*this) = other;
    ListenerCone = other.ListenerCone;
    if (other.pCone == &other.ListenerCone) pCone = &ListenerCone;
    return *this;
}

// Each direction is normalised by itself; they are not made square to each other. IsValid is what
// tells whether the pair fits.
void AudioListener::SetOrientation(const XMFLOAT3& forward, const XMFLOAT3& up) {
    OrientFront = Normalized(forward);
    OrientTop = Normalized(up);
}

void AudioListener::Update(const XMFLOAT3& newPos, const XMFLOAT3& upDir, float dt) {
    FollowStep(Position, Velocity, OrientFront, OrientTop, newPos, upDir, dt);
}

// The cone is copied, so the caller's record need not outlive the call.
void AudioListener::SetCone(const X3DAUDIO_CONE& cone) {
    ListenerCone = cone;
    pCone = &ListenerCone;
}

bool AudioListener::IsValid() const {
    return OrientationValid(OrientFront, OrientTop) && Finite(Position) && Finite(Velocity);
}

AudioEmitter::AudioEmitter() : X3DAUDIO_EMITTER{}, EmitterCone{}, EmitterAzimuths{} {
    pCone = nullptr;
    OrientFront = XMFLOAT3(0.0f, 0.0f, -1.0f);
    OrientTop = XMFLOAT3(0.0f, 1.0f, 0.0f);
    Position = XMFLOAT3(0.0f, 0.0f, 0.0f);
    Velocity = XMFLOAT3(0.0f, 0.0f, 0.0f);
    InnerRadius = 0.0f;
    InnerRadiusAngle = X3DAUDIO_PI / 4.0f;
    ChannelCount = 1;
    ChannelRadius = 1.0f;
    // The table starts at zeros and lies inside the emitter, which is why both copy operations
    // below have to re-point it.
    pChannelAzimuths = EmitterAzimuths;
    EnableDefaultCurves();
    CurveDistanceScaler = 1.0f;
    DopplerScaler = 1.0f;
}

AudioEmitter::AudioEmitter(const AudioEmitter& other) : X3DAUDIO_EMITTER(other), EmitterCone(other.EmitterCone) {
    std::memcpy(EmitterAzimuths, other.EmitterAzimuths, sizeof(EmitterAzimuths));
    if (other.pCone == &other.EmitterCone) pCone = &EmitterCone;
    // As with the cone: only a pointer to the other emitter's own table moves to ours, while a
    // table supplied by the caller stays shared.
    if (other.pChannelAzimuths == other.EmitterAzimuths) pChannelAzimuths = EmitterAzimuths;
}

AudioEmitter& AudioEmitter::operator=(const AudioEmitter& other) {
    if (this == &other) return *this;
    static_cast<X3DAUDIO_EMITTER&>(*this) = other;
    EmitterCone = other.EmitterCone;
    std::memcpy(EmitterAzimuths, other.EmitterAzimuths, sizeof(EmitterAzimuths));
    if (other.pCone == &other.EmitterCone) pCone = &EmitterCone;
    if (other.pChannelAzimuths == other.EmitterAzimuths) pChannelAzimuths = EmitterAzimuths;
    return *this;
}

void AudioEmitter::SetOrientation(const XMFLOAT3& forward, const XMFLOAT3& up) {
    OrientFront = Normalized(forward);
    OrientTop = Normalized(up);
}

void AudioEmitter::Update(const XMFLOAT3& newPos, const XMFLOAT3& upDir, float dt) {
    FollowStep(Position, Velocity, OrientFront, OrientTop, newPos, upDir, dt);
}

void AudioEmitter::SetCone(const X3DAUDIO_CONE& cone) {
    EmitterCone = cone;
    pCone = &EmitterCone;
}

// A null curve tells the library to use its built-in one, so this also undoes EnableLinearCurves.
void AudioEmitter::EnableDefaultCurves() {
    pVolumeCurve = nullptr;
    pLFECurve = nullptr;
    pLPFDirectCurve = nullptr;
    pLPFReverbCurve = nullptr;
    pReverbCurve = nullptr;
}

// Only the volume and LFE curves change; the filter and reverb curves keep what they had.
void AudioEmitter::EnableLinearCurves() {
    pVolumeCurve = &g_linearCurve;
    pLFECurve = &g_linearCurve;
}

bool AudioEmitter::IsValid() const {
    if (!OrientationValid(OrientFront, OrientTop) || !Finite(Position) || !Finite(Velocity)) return false;
    if (ChannelCount == 0 || ChannelCount > XAUDIO2_MAX_AUDIO_CHANNELS) return false;
    // A single channel needs no azimuth table, so null is accepted there.
    if (ChannelCount > 1 && pChannelAzimuths == nullptr) return false;
    return CurveDistanceScaler > 0.0f && std::isfinite(CurveDistanceScaler) && DopplerScaler >= 0.0f;
}

}  // namespace DirectX
