// The math kit's out-of-line parts: inverse, projections, quaternions, bounding volumes and
// the ray-triangle test.
#include "math/MathKit.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace DirectX {

namespace {

// Cofactor expansion in double: the game inverts view and node matrices every frame and the
// extra precision costs nothing measurable at this size.
void Adjugate(const XMMATRIX& m, double inv[16], double& det) {
    // Elements are flattened row by row, so a[4 * row + col] is m.r[row].f[col]. The index
    // patterns of all the products below depend on this numbering.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m.r[i / 4].f[i % 4];
    // Each inv entry is a signed 3 x 3 cofactor put in the transposed place: inv[4 * i + j]
    // belongs to a[4 * j + i]. That makes inv the adjugate, and the caller divides by det to get
    // the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expansion along the first row, reusing the cofactors of a[0] to a[3], so those four must be
    // filled in first. For a diagonal of 2, 3, 4, 1, inv[0] is 12 and det is 24.
    det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

// The whole adjugate is built in double to get one number. Narrowing it to float can turn a very
// small nonzero determinant into 0.
XMVECTOR XMMatrixDeterminant(FXMMATRIX m) {
    double inv[16], det;
    Adjugate(m, inv, det);
    return XMVectorReplicate(static_cast<float>(det));
}

// Adjugate divided by determinant. pDeterminant may be null; otherwise it is written before the
// division, so a caller can tell a singular matrix from a usable result.
XMMATRIX XMMatrixInverse(XMVECTOR* pDeterminant, FXMMATRIX m) {
    double inv[16], det;
    Adjugate(m, inv, det);
    if (pDeterminant) *pDeterminant = XMVectorReplicate(static_cast<float>(det));
    // 1/0 = inf, as the kit does; callers that care test the determinant.
    const double s = 1.0 / det;
    XMMATRIX r;
    // The product stays in double and is narrowed last. Scaling by 2, 4, 5 has det 40 and inv[0] =
    // 20, which gives 0.5. With det 0, a zero cofactor becomes NaN and a nonzero one infinite.
    for (int i = 0; i < 16; ++i) r.r[i / 4].f[i % 4] = static_cast<float>(inv[i] * s);
    return r;
}

// Exact comparison without tolerance: a matrix multiplied by its own inverse may fail by a
// rounding error. -0 passes as 0 and NaN fails.
bool XMMatrixIsIdentity(FXMMATRIX m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.r[i].f[j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

// The formula holds for a unit quaternion; another length distorts the rows. For 90 degrees about
// y, y = w = 0.7071, so the third row becomes (1, 0, 0) and +z turns to +x.
XMMATRIX XMMatrixRotationQuaternion(FXMVECTOR q) {
    const float x = q.f[0], y = q.f[1], z = q.f[2], w = q.f[3];
    return XMMATRIX(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0,
                    2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0,
                    2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0,
                    0, 0, 0, 1);
}

// n must already be of unit length, because it goes into the quaternion unchanged.
XMMATRIX XMMatrixRotationNormal(FXMVECTOR n, float angle) {
    return XMMatrixRotationQuaternion(XMQuaternionRotationNormal(n, angle));
}

// A zero axis stays zero after normalising, so the matrix comes out as the identity whatever the
// angle.
XMMATRIX XMMatrixRotationAxis(FXMVECTOR axis, float angle) {
    return XMMatrixRotationNormal(XMVector3Normalize(axis), angle);
}

// Going through the quaternion keeps the matrix and quaternion forms on the same rotation order.
XMMATRIX XMMatrixRotationRollPitchYaw(float pitch, float yaw, float roll) {
    return XMMatrixRotationQuaternion(XMQuaternionRotationRollPitchYaw(pitch, yaw, roll));
}

XMMATRIX XMMatrixRotationRollPitchYawFromVector(FXMVECTOR a) {
    return XMMatrixRotationRollPitchYaw(a.f[0], a.f[1], a.f[2]);
}

// Builds the view axes r0 (right), r1 (up) and r2 (ahead) and stores them as columns, which
// inverts the camera's rotation. dir may have any nonzero length, but if it is parallel to up the
// cross product is zero and r0 and r1 collapse.
XMMATRIX XMMatrixLookToLH(FXMVECTOR eye, FXMVECTOR dir, FXMVECTOR up) {
    const XMVECTOR r2 = XMVector3Normalize(dir);
    const XMVECTOR r0 = XMVector3Normalize(XMVector3Cross(up, r2));
    // r2 and r0 are perpendicular unit vectors, so their cross product needs no normalising.
    const XMVECTOR r1 = XMVector3Cross(r2, r0);
    // The last row moves the eye to the origin, measured along the view axes. With eye (0, 0, -5)
    // looking along +z, d2 is 5, so the world origin gets view depth 5.
    const XMVECTOR negEye = XMVectorNegate(eye);
    const float d0 = XMVector3Dot(r0, negEye).f[0];
    const float d1 = XMVector3Dot(r1, negEye).f[0];
    const float d2 = XMVector3Dot(r2, negEye).f[0];
    return XMMATRIX(r0.f[0], r1.f[0], r2.f[0], 0, r0.f[1], r1.f[1], r2.f[1], 0, r0.f[2], r1.f[2],
                    r2.f[2], 0, d0, d1, d2, 1);
}

// focus is a point, turned into a direction here. If it equals eye, the direction is zero and so
// are the three axes.
XMMATRIX XMMatrixLookAtLH(FXMVECTOR eye, FXMVECTOR focus, FXMVECTOR up) {
    return XMMatrixLookToLH(eye, XMVectorSubtract(focus, eye), up);
}

XMMATRIX XMMatrixPerspectiveFovLH(float fovAngleY, float aspectRatio, float nearZ, float farZ) {
    // Cotangent of half the vertical angle: 90 degrees gives h = 1, and an aspect ratio of 16 / 9
    // then gives w = 0.5625.
    const float h = std::cos(0.5f * fovAngleY) / std::sin(0.5f * fovAngleY);
    const float w = h / aspectRatio;
    const float range = farZ / (farZ - nearZ);
    // The 1 in the third row copies view depth into w for the later divide. With near 1 and far
    // 101, range is 1.01: depth 1 gives 0 / 1 = 0 and depth 101 gives 101 / 101 = 1.
    return XMMATRIX(w, 0, 0, 0, 0, h, 0, 0, 0, 0, range, 1, 0, 0, -range * nearZ, 0);
}

// Width and height are measured on the near plane: x = viewWidth / 2 at depth nearZ becomes nearZ,
// which divided by w = nearZ is 1.
XMMATRIX XMMatrixPerspectiveLH(float viewWidth, float viewHeight, float nearZ, float farZ) {
    const float n2 = nearZ + nearZ;
    const float range = farZ / (farZ - nearZ);
    return XMMATRIX(n2 / viewWidth, 0, 0, 0, 0, n2 / viewHeight, 0, 0, 0, 0, range, 1, 0, 0,
                    -range * nearZ, 0);
}

// w stays 1, so depth runs linearly from 0 at nearZ to 1 at farZ. nearZ may be 0 here, but must
// differ from farZ.
XMMATRIX XMMatrixOrthographicLH(float viewWidth, float viewHeight, float nearZ, float farZ) {
    const float range = 1.0f / (farZ - nearZ);
    return XMMATRIX(2.0f / viewWidth, 0, 0, 0, 0, 2.0f / viewHeight, 0, 0, 0, 0, range, 0, 0, 0,
                    -range * nearZ, 1);
}

XMMATRIX XMMatrixOrthographicOffCenterLH(float l, float r, float b, float t, float nearZ, float farZ) {
    // The offsets recentre the box: l = 0 and r = 200 give scale 0.01 and offset -1, so x runs
    // from -1 to 1. Passing b greater than t flips y, which suits coordinates that grow downwards.
    const float rw = 1.0f / (r - l), rh = 1.0f / (t - b), range = 1.0f / (farZ - nearZ);
    return XMMATRIX(rw + rw, 0, 0, 0, 0, rh + rh, 0, 0, 0, 0, range, 0, -(l + r) * rw,
                    -(t + b) * rh, -range * nearZ, 1);
}

// The three output pointers must be valid. When a row has zero length, translation and lengths are
// still written and the rotation is set to identity.
bool XMMatrixDecompose(XMVECTOR* outScale, XMVECTOR* outRotQuat, XMVECTOR* outTrans, FXMMATRIX m) {
    *outTrans = XMVectorSet(m.r[3].f[0], m.r[3].f[1], m.r[3].f[2], 1.0f);
    XMVECTOR rows[3] = {m.r[0], m.r[1], m.r[2]};
    float s[3];
    // Under row vectors, scale followed by rotation makes each row a unit axis times its scale, so
    // the row lengths are the scales. The fourth column is not counted.
    for (int i = 0; i < 3; ++i) s[i] = XMVector3Length(rows[i]).f[0];
    if (s[0] == 0.0f || s[1] == 0.0f || s[2] == 0.0f) {
        *outScale = XMVectorSet(s[0], s[1], s[2], 0);
        *outRotQuat = XMQuaternionIdentity();
        return false;
    }
    XMMATRIX rot = XMMatrixIdentity();
    // Dividing by the lengths leaves a pure rotation only if the rows are perpendicular. Shear has
    // no output of its own, so a sheared matrix cannot be rebuilt from the results.
    for (int i = 0; i < 3; ++i) rot.r[i] = XMVectorScale(rows[i], 1.0f / s[i]);
    // With the fourth column cleared and the last row from the identity, the 4 x 4 determinant
    // below equals that of the 3 x 3 part.
    rot.r[0].f[3] = rot.r[1].f[3] = rot.r[2].f[3] = 0.0f;
    // A mirrored basis: fold the reflection into the x scale.
    if (XMMatrixDeterminant(rot).f[0] < 0.0f) {
        // A quaternion cannot hold a reflection. Scaling by (1, 1, -1) therefore comes back as
        // scale (-1, 1, 1) with a half turn about y, which multiplies out to the same matrix.
        s[0] = -s[0];
        rot.r[0] = XMVectorNegate(rot.r[0]);
    }
    *outScale = XMVectorSet(s[0], s[1], s[2], 0);
    *outRotQuat = XMQuaternionNormalize(XMQuaternionRotationMatrix(rot));
    return true;
}

XMVECTOR XMQuaternionMultiply(FXMVECTOR q1, FXMVECTOR q2) {
    // Hamilton product q2 * q1: q1's rotation first.
    const float ax = q2.f[0], ay = q2.f[1], az = q2.f[2], aw = q2.f[3];
    // a is q2 and b is q1, so swapping the arguments changes the result. A quarter turn about x
    // then about y gives (0.5, 0.5, -0.5, 0.5); in the other order z is +0.5.
    const float bx = q1.f[0], by = q1.f[1], bz = q1.f[2], bw = q1.f[3];
    return XMVectorSet(aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                       aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz);
}

// Conjugate over squared length, so q need not be of unit length: (0, 0, 0, 2) gives (0, 0, 0,
// 0.5).
XMVECTOR XMQuaternionInverse(FXMVECTOR q) {
    const float l2 = XMVector4LengthSq(q).f[0];
    // The test is on the squared length, so a length below about 0.000345 yields the zero vector,
    // not the identity.
    if (l2 <= 1.192092896e-7f) return XMVectorZero();
    return XMVectorScale(XMQuaternionConjugate(q), 1.0f / l2);
}

// Reads the upper 3 x 3 part, which must be a rotation without scale or mirroring.
// XMMatrixDecompose strips both before calling.
XMVECTOR XMQuaternionRotationMatrix(FXMMATRIX m) {
    const float m00 = m.r[0].f[0], m01 = m.r[0].f[1], m02 = m.r[0].f[2];
    const float m10 = m.r[1].f[0], m11 = m.r[1].f[1], m12 = m.r[1].f[2];
    const float m20 = m.r[2].f[0], m21 = m.r[2].f[1], m22 = m.r[2].f[2];
    // Inverse of XMMatrixRotationQuaternion: m01 - m10 = 4zw, m20 - m02 = 4yw, m12 - m21 = 4xw.
    const float trace = m00 + m11 + m22;
    float x, y, z, w;
    // The trace of a rotation is 4w^2 - 1, so a positive value means w is above 0.5 in size. The
    // other branches divide by the largest of x, y and z; this keeps s at 2 or more.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        w = 0.25f * s;
        x = (m12 - m21) / s;
        y = (m20 - m02) / s;
        z = (m01 - m10) / s;
    } else if (m00 > m11 && m00 > m22) {
        // Half turn about x: m00 is 1 and the other two are -1, so s = 4, x = 1 and w = 0.
        // Dividing by 4w would fail here.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
        x = 0.25f * s;
        w = (m12 - m21) / s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
        y = 0.25f * s;
        w = (m20 - m02) / s;
        x = (m01 + m10) / s;
        z = (m12 + m21) / s;
    } else {
        // Ties end here too. For a half turn about (1, 1, 1) the diagonal entries are equal at
        // -1/3, and z comes out as 0.577.
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
        z = 0.25f * s;
        w = (m01 - m10) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
    }
    return XMVectorSet(x, y, z, w);
}

// The half angle is needed because the quaternion is applied twice, once on each side of the
// vector. 90 degrees about y gives (0, 0.7071, 0, 0.7071).
XMVECTOR XMQuaternionRotationNormal(FXMVECTOR n, float angle) {
    const float s = std::sin(0.5f * angle), c = std::cos(0.5f * angle);
    return XMVectorSet(n.f[0] * s, n.f[1] * s, n.f[2] * s, c);
}

XMVECTOR XMQuaternionRotationAxis(FXMVECTOR axis, float angle) {
    return XMQuaternionRotationNormal(XMVector3Normalize(axis), angle);
}

XMVECTOR XMQuaternionRotationRollPitchYaw(float pitch, float yaw, float roll) {
    // The closed form of three single-axis quaternions multiplied together. With yaw and roll 0 it
    // reduces to (sp, 0, 0, cp).
    const float sp = std::sin(0.5f * pitch), cp = std::cos(0.5f * pitch);
    const float sy = std::sin(0.5f * yaw), cy = std::cos(0.5f * yaw);
    const float sr = std::sin(0.5f * roll), cr = std::cos(0.5f * roll);
    // Roll (z) first, then pitch (x), then yaw (y).
    return XMVectorSet(sp * cy * cr + cp * sy * sr, cp * sy * cr - sp * cy * sr,
                       cp * cy * sr - sp * sy * cr, cp * cy * cr + sp * sy * sr);
}

XMVECTOR XMQuaternionRotationRollPitchYawFromVector(FXMVECTOR a) {
    return XMQuaternionRotationRollPitchYaw(a.f[0], a.f[1], a.f[2]);
}

// Both inputs must be of unit length. t is not clamped and the result is not normalised.
XMVECTOR XMQuaternionSlerp(FXMVECTOR q0, FXMVECTOR q1in, float t) {
    float cosOmega = XMVector4Dot(q0, q1in).f[0];
    XMVECTOR q1 = q1in;
    if (cosOmega < 0.0f) {  // the shorter arc
        // q and -q are the same rotation. A dot of -0.5 becomes 0.5, so the arc is 60 degrees, not
        // 120; at t = 1 the result is then the negative of q1in.
        cosOmega = -cosOmega;
        q1 = XMVectorNegate(q1);
    }
    float s0, s1;
    // Near 1, sinOmega approaches 0, and rounding may push the dot above 1, where acos gives NaN.
    // Both cases take the linear weights, whose error is tiny below about 0.0014 radians.
    if (cosOmega < 1.0f - 1.0e-6f) {
        const float omega = std::acos(cosOmega);
        const float sinOmega = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinOmega;
        s1 = std::sin(t * omega) / sinOmega;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    return XMVectorAdd(XMVectorScale(q0, s0), XMVectorScale(q1, s1));
}

// Treats v as a quaternion with w = 0, whatever its own w is. The conjugate stands in for the
// inverse, so q must be of unit length; otherwise v is also scaled by q's squared length.
XMVECTOR XMVector3Rotate(FXMVECTOR v, FXMVECTOR q) {
    const XMVECTOR p = XMVectorSet(v.f[0], v.f[1], v.f[2], 0.0f);
    // q^-1 * v * q in the kit's multiply order (v rotated by q).
    return XMQuaternionMultiply(XMQuaternionMultiply(XMQuaternionConjugate(q), p), q);
}

namespace PackedVector {

void XMStoreUByteN4(XMUBYTEN4* p, FXMVECTOR v) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        float c = v.f[i];
        c = c > 0.0f ? c : 0.0f;  // NaN goes to 0
        c = c < 1.0f ? c : 1.0f;
        // The cast drops the fraction: 0.5 gives 127, and 255 needs a full 1.0. Clamping first
        // keeps the value in the byte's range.
        b[i] = static_cast<uint8_t>(c * 255.0f);
    }
    // Shifts fix the channel order within v whatever the machine's byte order.
    p->v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

XMVECTOR XMLoadUByteN4(const XMUBYTEN4* p) {
    return XMVectorSet(float(p->v & 0xFF) / 255.0f, float((p->v >> 8) & 0xFF) / 255.0f,
                       float((p->v >> 16) & 0xFF) / 255.0f, float((p->v >> 24) & 0xFF) / 255.0f);
}

}  // namespace PackedVector

// ---- bounding volumes ----

namespace {
XMVECTOR Load(const XMFLOAT3& f) { return XMLoadFloat3(&f); }
// stride is in bytes, so positions can be read from inside larger vertex records.
const XMFLOAT3& PointAt(const XMFLOAT3* points, size_t i, size_t stride) {
    return *reinterpret_cast<const XMFLOAT3*>(reinterpret_cast<const uint8_t*>(points) + i * stride);
}
// Slab test of a ray against an axis-aligned box given by its min and max corners.
bool RaySlabs(FXMVECTOR o, FXMVECTOR d, FXMVECTOR lo, FXMVECTOR hi, float& dist) {
    // Starts with the whole line and cuts it down to the part inside each pair of planes. The ray
    // hits if something is left at or ahead of the origin; dist is written only then.
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes does not cross them, so the origin alone decides. This
        // also avoids 0 / 0 when the origin lies on a plane.
        if (std::fabs(d.f[i]) < 1e-20f) {
            if (o.f[i] < lo.f[i] || o.f[i] > hi.f[i]) return false;
            continue;
        }
        float t1 = (lo.f[i] - o.f[i]) / d.f[i];
        float t2 = (hi.f[i] - o.f[i]) / d.f[i];
        // A negative direction meets the hi plane first; swapping keeps t1 as the entry.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (tmax < 0.0f) return false;
    // From (0, 0, -5) along +z, a box of half size 1 gives z entry 4 and exit 6, so dist is 4. A
    // negative entry means the origin is inside.
    dist = tmin > 0.0f ? tmin : 0.0f;
    return true;
}
}  // namespace

bool BoundingBox::Contains(FXMVECTOR p) const {
    for (int i = 0; i < 3; ++i) {
        // Indexing from &Center.x relies on x, y and z lying next to each other in XMFLOAT3.
        const float c = (&Center.x)[i], e = (&Extents.x)[i];
        if (p.f[i] < c - e || p.f[i] > c + e) return false;
    }
    return true;
}

bool BoundingBox::Intersects(const BoundingBox& b) const {
    for (int i = 0; i < 3; ++i) {
        // The boxes are apart if the centres are further apart on one axis than the half sizes
        // together. Touching faces count as meeting.
        if (std::fabs((&Center.x)[i] - (&b.Center.x)[i]) > (&Extents.x)[i] + (&b.Extents.x)[i])
            return false;
    }
    return true;
}

bool BoundingBox::Intersects(const BoundingSphere& s) const { return s.Intersects(*this); }

bool BoundingBox::Intersects(FXMVECTOR origin, FXMVECTOR direction, float& dist) const {
    const XMVECTOR c = Load(Center), e = Load(Extents);
    return RaySlabs(origin, direction, c - e, c + e, dist);
}

// The points may be any two opposite corners. (1, 5, 0) and (3, 1, 0) give centre (2, 3, 0) and
// extents (1, 2, 0).
void BoundingBox::CreateFromPoints(BoundingBox& out, FXMVECTOR a, FXMVECTOR b) {
    const XMVECTOR lo = XMVectorMin(a, b), hi = XMVectorMax(a, b);
    XMStoreFloat3(&out.Center, (lo + hi) * 0.5f);
    XMStoreFloat3(&out.Extents, (hi - lo) * 0.5f);
}

void BoundingBox::CreateFromPoints(BoundingBox& out, size_t count, const XMFLOAT3* points, size_t stride) {
    // With no points, out keeps its earlier value.
    if (count == 0) return;
    // Starting from the first point, not from zero, keeps the origin from being drawn into the
    // box.
    XMVECTOR lo = Load(PointAt(points, 0, stride)), hi = lo;
    for (size_t i = 1; i < count; ++i) {
        const XMVECTOR p = Load(PointAt(points, i, stride));
        lo = XMVectorMin(lo, p);
        hi = XMVectorMax(hi, p);
    }
    CreateFromPoints(out, lo, hi);
}

bool BoundingSphere::Contains(FXMVECTOR p) const {
    // Comparing squares saves the square root; a point on the surface counts as inside.
    return XMVector3LengthSq(p - Load(Center)).f[0] <= Radius * Radius;
}

bool BoundingSphere::Intersects(const BoundingSphere& s) const {
    const float r = Radius + s.Radius;
    return XMVector3LengthSq(Load(Center) - Load(s.Center)).f[0] <= r * r;
}

bool BoundingSphere::Intersects(const BoundingBox& b) const {
    const XMVECTOR c = Load(Center), bc = Load(b.Center), be = Load(b.Extents);
    // Clamping the sphere's centre into the box gives the box's closest point, or the centre
    // itself when inside. For a box of half size 1 and a centre at (3, 0, 0), that is (1, 0, 0),
    // so radius 2 just touches.
    const XMVECTOR nearest = XMVectorClamp(c, bc - be, bc + be);
    return XMVector3LengthSq(c - nearest).f[0] <= Radius * Radius;
}

bool BoundingSphere::Intersects(FXMVECTOR origin, FXMVECTOR direction, float& dist) const {
    const XMVECTOR l = Load(Center) - origin;
    // s is how far along the ray the centre lies, and m2 the squared distance from the centre to
    // the line. Both need a unit direction.
    const float s = XMVector3Dot(l, direction).f[0];
    const float l2 = XMVector3Dot(l, l).f[0];
    const float r2 = Radius * Radius;
    const float m2 = l2 - s * s;
    // The centre is behind an origin outside the sphere, so the ray leads away from it.
    if (s < 0.0f && l2 > r2) return false;
    if (m2 > r2) return false;
    // Half the chord: from (0, 0, -5) along +z, a unit sphere at the origin has s = 5 and q = 1,
    // so dist is 4.
    const float q = std::sqrt(r2 - m2);
    dist = l2 > r2 ? s - q : 0.0f;  // inside: distance 0
    return true;
}

void BoundingSphere::CreateFromPoints(BoundingSphere& out, size_t count, const XMFLOAT3* points, size_t stride) {
    if (count == 0) return;
    // Extreme points per axis; start from the widest pair.
    size_t minI[3] = {0, 0, 0}, maxI[3] = {0, 0, 0};
    for (size_t i = 1; i < count; ++i) {
        const XMFLOAT3& p = PointAt(points, i, stride);
        for (int a = 0; a < 3; ++a) {
            if ((&p.x)[a] < (&PointAt(points, minI[a], stride).x)[a]) minI[a] = i;
            if ((&p.x)[a] > (&PointAt(points, maxI[a], stride).x)[a]) maxI[a] = i;
        }
    }
    int best = 0;
    // Starting below zero lets a pair of length 0 win, so a single point gives radius 0 at that
    // point.
    float bestLen = -1.0f;
    for (int a = 0; a < 3; ++a) {
        const float l = XMVector3LengthSq(Load(PointAt(points, maxI[a], stride)) -
                                          Load(PointAt(points, minI[a], stride))).f[0];
        if (l > bestLen) { bestLen = l; best = a; }
    }
    const XMVECTOR pa = Load(PointAt(points, minI[best], stride));
    const XMVECTOR pb = Load(PointAt(points, maxI[best], stride));
    XMVECTOR c = (pa + pb) * 0.5f;
    float r = XMVector3Length(pb - pa).f[0] * 0.5f;
    // Grow to take in every point outside.
    for (size_t i = 0; i < count; ++i) {
        const XMVECTOR p = Load(PointAt(points, i, stride));
        const float d = XMVector3Length(p - c).f[0];
        if (d > r) {
            // The new sphere spans from the old one's far side to p, so it still holds the old
            // one. With r = 1 and d = 3, nr is 2 and the centre moves 1 towards p.
            const float nr = (r + d) * 0.5f;
            c = c + (p - c) * ((nr - r) / d);
            r = nr;
        }
    }
    XMStoreFloat3(&out.Center, c);
    out.Radius = r;
}

void BoundingSphere::CreateFromBoundingBox(BoundingSphere& out, const BoundingBox& box) {
    out.Center = box.Center;
    // The half diagonal reaches the corners: extents (3, 4, 0) give radius 5.
    out.Radius = XMVector3Length(Load(box.Extents)).f[0];
}

namespace TriangleTests {

bool Intersects(FXMVECTOR o, FXMVECTOR d, FXMVECTOR v0, GXMVECTOR v1, HXMVECTOR v2, float& dist) {
    constexpr float eps = 1e-20f;
    const XMVECTOR e1 = v1 - v0, e2 = v2 - v0;
    const XMVECTOR p = XMVector3Cross(d, e2);
    const float det = XMVector3Dot(e1, p).f[0];
    float u, v, t;
    // The sign of det tells which side the ray comes from. u, v and t are still multiplied by det,
    // so they are compared with det and the division waits for a hit.
    if (det >= eps) {
        const XMVECTOR s = o - v0;
        u = XMVector3Dot(s, p).f[0];
        if (u < 0.0f || u > det) return false;
        const XMVECTOR q = XMVector3Cross(s, e1);
        v = XMVector3Dot(d, q).f[0];
        if (v < 0.0f || u + v > det) return false;
        t = XMVector3Dot(e2, q).f[0];
        if (t < 0.0f) return false;
    } else if (det <= -eps) {
        // The same tests with signs reversed. For corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and a
        // ray from (0.25, 0.25, -2) along +z: det = -1, u = v = -0.25, t = -2, so dist is 2.
        const XMVECTOR s = o - v0;
        u = XMVector3Dot(s, p).f[0];
        if (u > 0.0f || u < det) return false;
        const XMVECTOR q = XMVector3Cross(s, e1);
        v = XMVector3Dot(d, q).f[0];
        if (v > 0.0f || u + v < det) return false;
        t = XMVector3Dot(e2, q).f[0];
        if (t > 0.0f) return false;
    } else {
        return false;  // parallel to the plane (or NaN)
    }
    dist = t / det;
    return true;
}

}  // namespace TriangleTests

namespace SimpleMath {

// Exact comparison of the sixteen elements; one NaN makes a matrix unequal even to itself.
bool Matrix::operator==(const Matrix& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

bool Matrix::Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) const {
    XMVECTOR s, r, t;
    // The outputs are overwritten even when this returns false; the rotation is then the identity.
    const bool ok = XMMatrixDecompose(&s, &r, &t, *this);
    scale = Vector3(s);
    rotation = Quaternion(r);
    translation = Vector3(t);
    return ok;
}

// Blends element by element, so rotations shrink on the way. Halfway between the identity and a
// half turn about z, the x and y rows are zero.
Matrix Matrix::Lerp(const Matrix& a, const Matrix& b, float t) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][j] + (b.m[i][j] - a.m[i][j]) * t;
    return r;
}

Quaternion Quaternion::Lerp(const Quaternion& q0, const Quaternion& q1, float t) {
    XMVECTOR b = q1;
    // Without the flip, nearly opposite quaternions would cancel out in the blend. Normalising
    // restores unit length, though the turning speed is not constant as in Slerp.
    if (XMVector4Dot(q0, q1).f[0] < 0.0f) b = XMVectorNegate(b);
    return Quaternion(XMQuaternionNormalize(XMVectorLerp(q0, b, t)));
}

// Colour (1, 0.5, 0, 1) becomes the bytes 255, 127, 0, 255, so the result is 0xFF007FFF.
uint32_t Color::RGBA() const {
    PackedVector::XMUBYTEN4 p;
    PackedVector::XMStoreUByteN4(&p, *this);
    return p.v;
}

}  // namespace SimpleMath
}  // namespace DirectX
