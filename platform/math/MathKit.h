// The math kit: vectors, matrices, quaternions, bounding volumes and the ray-triangle test,
// in the shape of the Windows math library and its SimpleMath wrappers. Plain C++, no SIMD.
//
// Conventions (same as the Windows kit):
// - Row vectors: a point is multiplied on the left, p' = p * M; M.r[3] is the translation.
//   A * B applies A first.
// - Left-handed, +y up. XMMatrixRotationY(+a) turns +z towards +x.
// - XMMatrixLookAtLH / XMMatrixPerspectiveFovLH / XMMatrixOrthographicLH map view depth to 0..1.
// - SimpleMath keeps the kit's right-handed names: Vector3::Forward is (0, 0, -1) and
//   Matrix::Forward() is the negated third row; Matrix::Backward() is the third row itself.
//   The game's "facing" is the third row: read it with Backward() or _31.._33.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace DirectX {

// Rounded to float this lies slightly above pi, so the sine of XM_PI is about -0.00000009, not 0.
// Compare such results with a tolerance.
constexpr float XM_PI = 3.141592654f;
constexpr float XM_2PI = 6.283185307f;
constexpr float XM_1DIVPI = 0.318309886f;
constexpr float XM_PIDIV2 = 1.570796327f;
constexpr float XM_PIDIV4 = 0.785398163f;

// Being constexpr, it can be used in compile-time constants: 90 degrees gives about 1.5708.
constexpr float XMConvertToRadians(float degrees) { return degrees * (XM_PI / 180.0f); }
constexpr float XMConvertToDegrees(float radians) { return radians * (180.0f / XM_PI); }
// The sine pointer comes first, and both pointers must be valid.
inline void XMScalarSinCos(float* s, float* c, float a) { *s = std::sin(a); *c = std::cos(a); }
inline float XMScalarSin(float a) { return std::sin(a); }
inline float XMScalarCos(float a) { return std::cos(a); }
// Rounding can push the dot of two unit vectors just past 1, where acos would return NaN. The
// clamp turns 1.0000001 into 1, giving angle 0; a NaN input stays NaN.
inline float XMScalarACos(float a) { return std::acos(a < -1.0f ? -1.0f : (a > 1.0f ? 1.0f : a)); }

// ---- storage types ----

struct XMFLOAT2 {
    float x = 0, y = 0;
    constexpr XMFLOAT2() = default;
    constexpr XMFLOAT2(float _x, float _y) : x(_x), y(_y) {}
};

// Three packed floats. The bounding volume code steps through them from &x, so the order must stay
// x, y, z with nothing in between.
struct XMFLOAT3 {
    float x = 0, y = 0, z = 0;
    constexpr XMFLOAT3() = default;
    constexpr XMFLOAT3(float _x, float _y, float _z) : x(_x), y(_y), z(_z) {}
};

// w starts at 0 here, while Quaternion and Color, which derive from it, start with w = 1.
struct XMFLOAT4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr XMFLOAT4() = default;
    constexpr XMFLOAT4(float _x, float _y, float _z, float _w) : x(_x), y(_y), z(_z), w(_w) {}
};

// Row-major storage for a 4 x 4 matrix. It starts as the identity, unlike XMMATRIX, which starts
// as zeros.
struct XMFLOAT4X4 {
    // Two views of the same sixteen floats. The named members count from 1 and the array from 0,
    // so _41 is m[3][0], the x translation.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    constexpr XMFLOAT4X4()
        : _11(1), _12(0), _13(0), _14(0), _21(0), _22(1), _23(0), _24(0),
          _31(0), _32(0), _33(1), _34(0), _41(0), _42(0), _43(0), _44(1) {}
    // Arguments run row by row, so the translation goes in m30, m31 and m32.
    constexpr XMFLOAT4X4(float m00, float m01, float m02, float m03, float m10, float m11,
                         float m12, float m13, float m20, float m21, float m22, float m23,
                         float m30, float m31, float m32, float m33)
        : _11(m00), _12(m01), _13(m02), _14(m03), _21(m10), _22(m11), _23(m12), _24(m13),
          _31(m20), _32(m21), _33(m22), _34(m23), _41(m30), _42(m31), _43(m32), _44(m33) {}
    // Row first, then column, both from 0 and without a bounds check.
    float operator()(size_t row, size_t col) const { return m[row][col]; }
    float& operator()(size_t row, size_t col) { return m[row][col]; }
};

// ---- register types ----

struct alignas(16) XMVECTOR {
    // Starts as zeros, w included. The functions below return new values, and the parameter
    // aliases pass by value, so arguments may safely be reused as the target.
    float f[4] = {0, 0, 0, 0};
    float operator[](int i) const { return f[i]; }
    float& operator[](int i) { return f[i]; }
};
using FXMVECTOR = XMVECTOR;
using GXMVECTOR = XMVECTOR;
using HXMVECTOR = XMVECTOR;
using CXMVECTOR = const XMVECTOR&;

// Constant helper written as {{{x, y, z, w}}} or {x, y, z, w}.
struct XMVECTORF32 {
    // Without constructors this stays an aggregate, so brace lists work in constant tables. It
    // converts to XMVECTOR wherever one is expected.
    float f[4];
    operator XMVECTOR() const { return XMVECTOR{{f[0], f[1], f[2], f[3]}}; }
};

// Four row vectors used for calculation. A default-constructed one is zero, not the identity;
// start from XMMatrixIdentity when only some rows will be set.
struct alignas(16) XMMATRIX {
    XMVECTOR r[4];
    XMMATRIX() = default;
    XMMATRIX(XMVECTOR r0, XMVECTOR r1, XMVECTOR r2, XMVECTOR r3) : r{r0, r1, r2, r3} {}
    XMMATRIX(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
             float m13, float m20, float m21, float m22, float m23, float m30, float m31,
             float m32, float m33)
        : r{{{m00, m01, m02, m03}}, {{m10, m11, m12, m13}}, {{m20, m21, m22, m23}},
            {{m30, m31, m32, m33}}} {}
    // Row first, then column, matching XMFLOAT4X4, so code can move between the two types
    // unchanged.
    float operator()(size_t row, size_t col) const { return r[row].f[col]; }
    float& operator()(size_t row, size_t col) { return r[row].f[col]; }
};
using FXMMATRIX = const XMMATRIX&;
using CXMMATRIX = const XMMATRIX&;

// ---- vector functions ----

inline XMVECTOR XMVectorSet(float x, float y, float z, float w) { return XMVECTOR{{x, y, z, w}}; }
inline XMVECTOR XMVectorZero() { return XMVECTOR{}; }
inline XMVECTOR XMVectorReplicate(float v) { return XMVECTOR{{v, v, v, v}}; }
inline XMVECTOR XMVectorSplatOne() { return XMVectorReplicate(1.0f); }
inline float XMVectorGetX(FXMVECTOR v) { return v.f[0]; }
inline float XMVectorGetY(FXMVECTOR v) { return v.f[1]; }
inline float XMVectorGetZ(FXMVECTOR v) { return v.f[2]; }
inline float XMVectorGetW(FXMVECTOR v) { return v.f[3]; }
// v is a copy, so the caller's vector changes only if the result is assigned back.
inline XMVECTOR XMVectorSetX(XMVECTOR v, float x) { v.f[0] = x; return v; }
inline XMVECTOR XMVectorSetY(XMVECTOR v, float y) { v.f[1] = y; return v; }
inline XMVECTOR XMVectorSetZ(XMVECTOR v, float z) { v.f[2] = z; return v; }
inline XMVECTOR XMVectorSetW(XMVECTOR v, float w) { v.f[3] = w; return v; }

// Works on four components, w included. Vectors from XMLoadFloat3 have w = 0, so their sums and
// differences keep it at 0.
inline XMVECTOR XMVectorAdd(FXMVECTOR a, FXMVECTOR b) {
    return XMVECTOR{{a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], a.f[3] + b.f[3]}};
}
inline XMVECTOR XMVectorSubtract(FXMVECTOR a, FXMVECTOR b) {
    return XMVECTOR{{a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], a.f[3] - b.f[3]}};
}
inline XMVECTOR XMVectorMultiply(FXMVECTOR a, FXMVECTOR b) {
    return XMVECTOR{{a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], a.f[3] * b.f[3]}};
}
// Divides w as well: for two vectors loaded from XMFLOAT3 that is 0 / 0, so w becomes NaN. Ignore
// it or set it afterwards.
inline XMVECTOR XMVectorDivide(FXMVECTOR a, FXMVECTOR b) {
    return XMVECTOR{{a.f[0] / b.f[0], a.f[1] / b.f[1], a.f[2] / b.f[2], a.f[3] / b.f[3]}};
}
inline XMVECTOR XMVectorScale(FXMVECTOR a, float s) {
    return XMVECTOR{{a.f[0] * s, a.f[1] * s, a.f[2] * s, a.f[3] * s}};
}
// Negates w too, which the quaternion code needs to switch between q and -q.
inline XMVECTOR XMVectorNegate(FXMVECTOR a) { return XMVECTOR{{-a.f[0], -a.f[1], -a.f[2], -a.f[3]}}; }
// t is not clamped, so values outside 0 to 1 extrapolate. At t = 1 rounding may leave the result
// slightly off b.
inline XMVECTOR XMVectorLerp(FXMVECTOR a, FXMVECTOR b, float t) {
    return XMVectorAdd(a, XMVectorScale(XMVectorSubtract(b, a), t));
}
// fmin and fmax return the other operand when one is NaN, so a NaN is dropped if its partner is a
// number.
inline XMVECTOR XMVectorMin(FXMVECTOR a, FXMVECTOR b) {
    return XMVECTOR{{std::fmin(a.f[0], b.f[0]), std::fmin(a.f[1], b.f[1]),
                     std::fmin(a.f[2], b.f[2]), std::fmin(a.f[3], b.f[3])}};
}
inline XMVECTOR XMVectorMax(FXMVECTOR a, FXMVECTOR b) {
    return XMVECTOR{{std::fmax(a.f[0], b.f[0]), std::fmax(a.f[1], b.f[1]),
                     std::fmax(a.f[2], b.f[2]), std::fmax(a.f[3], b.f[3])}};
}
// The lower bound is applied first, so hi wins if the bounds are crossed. A NaN in v comes out as
// lo.
inline XMVECTOR XMVectorClamp(FXMVECTOR v, FXMVECTOR lo, FXMVECTOR hi) {
    return XMVectorMin(XMVectorMax(v, lo), hi);
}
// Through XMVectorClamp, a NaN component becomes 0.
inline XMVECTOR XMVectorSaturate(FXMVECTOR v) {
    return XMVectorClamp(v, XMVectorZero(), XMVectorSplatOne());
}
inline XMVECTOR XMVectorAbs(FXMVECTOR v) {
    return XMVECTOR{{std::fabs(v.f[0]), std::fabs(v.f[1]), std::fabs(v.f[2]), std::fabs(v.f[3])}};
}
// Rounds towards zero: 1.7 gives 1 and -1.7 gives -1.
inline XMVECTOR XMVectorTruncate(FXMVECTOR v) {
    return XMVECTOR{{std::trunc(v.f[0]), std::trunc(v.f[1]), std::trunc(v.f[2]), std::trunc(v.f[3])}};
}

inline XMVECTOR operator+(FXMVECTOR a) { return a; }
inline XMVECTOR operator-(FXMVECTOR a) { return XMVectorNegate(a); }
inline XMVECTOR operator+(FXMVECTOR a, FXMVECTOR b) { return XMVectorAdd(a, b); }
inline XMVECTOR operator-(FXMVECTOR a, FXMVECTOR b) { return XMVectorSubtract(a, b); }
// Multiplies component by component; use the Dot and Cross functions for the other products.
inline XMVECTOR operator*(FXMVECTOR a, FXMVECTOR b) { return XMVectorMultiply(a, b); }
inline XMVECTOR operator/(FXMVECTOR a, FXMVECTOR b) { return XMVectorDivide(a, b); }
inline XMVECTOR operator*(FXMVECTOR a, float s) { return XMVectorScale(a, s); }
inline XMVECTOR operator*(float s, FXMVECTOR a) { return XMVectorScale(a, s); }
// Multiplies by the reciprocal, so the last bit may differ from Vector3's operator/, which divides
// each component. With s = 0, zero components become NaN.
inline XMVECTOR operator/(FXMVECTOR a, float s) { return XMVectorScale(a, 1.0f / s); }
inline XMVECTOR& operator+=(XMVECTOR& a, FXMVECTOR b) { return a = a + b; }
inline XMVECTOR& operator-=(XMVECTOR& a, FXMVECTOR b) { return a = a - b; }
inline XMVECTOR& operator*=(XMVECTOR& a, FXMVECTOR b) { return a = a * b; }
inline XMVECTOR& operator/=(XMVECTOR& a, FXMVECTOR b) { return a = a / b; }
inline XMVECTOR& operator*=(XMVECTOR& a, float s) { return a = a * s; }
inline XMVECTOR& operator/=(XMVECTOR& a, float s) { return a = a / s; }

// Dot products return the value replicated in every component, as the kit does.
inline XMVECTOR XMVector2Dot(FXMVECTOR a, FXMVECTOR b) {
    return XMVectorReplicate(a.f[0] * b.f[0] + a.f[1] * b.f[1]);
}
// Ignores w, so it is correct for points and directions alike. Read the number from any component,
// usually f[0].
inline XMVECTOR XMVector3Dot(FXMVECTOR a, FXMVECTOR b) {
    return XMVectorReplicate(a.f[0] * b.f[0] + a.f[1] * b.f[1] + a.f[2] * b.f[2]);
}
inline XMVECTOR XMVector4Dot(FXMVECTOR a, FXMVECTOR b) {
    return XMVectorReplicate(a.f[0] * b.f[0] + a.f[1] * b.f[1] + a.f[2] * b.f[2] + a.f[3] * b.f[3]);
}
// Order matters: x cross y is +z, and swapping the arguments flips the sign. The result is zero
// when a and b are parallel; w is set to 0.
inline XMVECTOR XMVector3Cross(FXMVECTOR a, FXMVECTOR b) {
    return XMVectorSet(a.f[1] * b.f[2] - a.f[2] * b.f[1], a.f[2] * b.f[0] - a.f[0] * b.f[2],
                       a.f[0] * b.f[1] - a.f[1] * b.f[0], 0.0f);
}
// Squared lengths avoid the square root; compare them with a squared distance.
inline XMVECTOR XMVector2LengthSq(FXMVECTOR v) { return XMVector2Dot(v, v); }
inline XMVECTOR XMVector3LengthSq(FXMVECTOR v) { return XMVector3Dot(v, v); }
inline XMVECTOR XMVector4LengthSq(FXMVECTOR v) { return XMVector4Dot(v, v); }
inline XMVECTOR XMVector2Length(FXMVECTOR v) { return XMVectorReplicate(std::sqrt(XMVector2Dot(v, v).f[0])); }
inline XMVECTOR XMVector3Length(FXMVECTOR v) { return XMVectorReplicate(std::sqrt(XMVector3Dot(v, v).f[0])); }
inline XMVECTOR XMVector4Length(FXMVECTOR v) { return XMVectorReplicate(std::sqrt(XMVector4Dot(v, v).f[0])); }
// A zero vector stays zero (no division by zero).
inline XMVECTOR XMVector2Normalize(FXMVECTOR v) {
    float l = XMVector2Length(v).f[0];
    // The comparison is also false for a NaN length, so such a vector becomes zero as well. z and
    // w are cleared.
    return l > 0.0f ? XMVectorSet(v.f[0] / l, v.f[1] / l, 0, 0) : XMVectorZero();
}
// Clears w, so a normalised vector does not pick up a translation in XMVector4Transform.
inline XMVECTOR XMVector3Normalize(FXMVECTOR v) {
    float l = XMVector3Length(v).f[0];
    return l > 0.0f ? XMVectorSet(v.f[0] / l, v.f[1] / l, v.f[2] / l, 0) : XMVectorZero();
}
inline XMVECTOR XMVector4Normalize(FXMVECTOR v) {
    float l = XMVector4Length(v).f[0];
    // Applied to a quaternion of length 0 this gives zero, not the identity rotation.
    return l > 0.0f ? XMVectorScale(v, 1.0f / l) : XMVectorZero();
}

// p * M with w = 1 (no divide), with divide by w (Coord), and with w = 0 (Normal).
inline XMVECTOR XMVector4Transform(FXMVECTOR v, FXMMATRIX m) {
    // Each output component is v dotted with one column, so the fourth row counts v.w times. (1,
    // 2, 3, 1) under a translation by (10, 0, 0) gives (11, 2, 3, 1).
    XMVECTOR r;
    for (int c = 0; c < 4; ++c)
        r.f[c] = v.f[0] * m.r[0].f[c] + v.f[1] * m.r[1].f[c] + v.f[2] * m.r[2].f[c] + v.f[3] * m.r[3].f[c];
    return r;
}
// Whatever w the caller passes is replaced by 1, so vectors from XMLoadFloat3 move with the
// translation.
inline XMVECTOR XMVector3Transform(FXMVECTOR v, FXMMATRIX m) {
    return XMVector4Transform(XMVectorSet(v.f[0], v.f[1], v.f[2], 1.0f), m);
}
inline XMVECTOR XMVector3TransformCoord(FXMVECTOR v, FXMMATRIX m) {
    XMVECTOR r = XMVector3Transform(v, m);
    // An affine matrix gives w = 1 and the divide changes nothing. Under a perspective matrix w is
    // the view depth, so a point at depth 0 gives infinities or NaN.
    return XMVectorScale(r, 1.0f / r.f[3]);
}
inline XMVECTOR XMVector3TransformNormal(FXMVECTOR v, FXMMATRIX m) {
    // With w = 0 the fourth row drops out. The result keeps the matrix's scale and is not
    // normalised; surface normals under uneven scaling need the inverse transpose instead.
    XMVECTOR r = XMVector4Transform(XMVectorSet(v.f[0], v.f[1], v.f[2], 0.0f), m);
    r.f[3] = 0.0f;
    return r;
}
// Places the point on the z = 0 plane with w = 1. There is no divide by w, so this suits affine
// matrices.
inline XMVECTOR XMVector2Transform(FXMVECTOR v, FXMMATRIX m) {
    return XMVector4Transform(XMVectorSet(v.f[0], v.f[1], 0.0f, 1.0f), m);
}

// ---- loads and stores ----

inline XMVECTOR XMLoadFloat(const float* p) { return XMVectorSet(*p, 0, 0, 0); }
inline XMVECTOR XMLoadFloat2(const XMFLOAT2* p) { return XMVectorSet(p->x, p->y, 0, 0); }
// w becomes 0, so a transform function that sets w itself is needed for points.
inline XMVECTOR XMLoadFloat3(const XMFLOAT3* p) { return XMVectorSet(p->x, p->y, p->z, 0); }
inline XMVECTOR XMLoadFloat4(const XMFLOAT4* p) { return XMVectorSet(p->x, p->y, p->z, p->w); }
inline void XMStoreFloat(float* p, FXMVECTOR v) { *p = v.f[0]; }
inline void XMStoreFloat2(XMFLOAT2* p, FXMVECTOR v) { p->x = v.f[0]; p->y = v.f[1]; }
// w is dropped, so a homogeneous result must be divided by w before it is stored.
inline void XMStoreFloat3(XMFLOAT3* p, FXMVECTOR v) { p->x = v.f[0]; p->y = v.f[1]; p->z = v.f[2]; }
inline void XMStoreFloat4(XMFLOAT4* p, FXMVECTOR v) {
    p->x = v.f[0]; p->y = v.f[1]; p->z = v.f[2]; p->w = v.f[3];
}
// Copies element by element, so p needs no 16-byte alignment.
inline XMMATRIX XMLoadFloat4x4(const XMFLOAT4X4* p) {
    return XMMATRIX(p->_11, p->_12, p->_13, p->_14, p->_21, p->_22, p->_23, p->_24, p->_31,
                    p->_32, p->_33, p->_34, p->_41, p->_42, p->_43, p->_44);
}
inline void XMStoreFloat4x4(XMFLOAT4X4* p, FXMMATRIX m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p->m[i][j] = m.r[i].f[j];
}

// ---- matrices ----

inline XMMATRIX XMMatrixIdentity() {
    return XMMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}
// Row i of the product is row i of a transformed by b, so a acts first. Scaling by 2 and then
// moving 10 along x takes x = 1 to 12; in the other order it gives 22.
inline XMMATRIX XMMatrixMultiply(FXMMATRIX a, CXMMATRIX b) {
    XMMATRIX r;
    for (int i = 0; i < 4; ++i) r.r[i] = XMVector4Transform(a.r[i], b);
    return r;
}
inline XMMATRIX operator*(FXMMATRIX a, CXMMATRIX b) { return XMMatrixMultiply(a, b); }
// Appends b after the transform already in a. The product is complete before a is overwritten, so
// b may refer to a itself.
inline XMMATRIX& operator*=(XMMATRIX& a, CXMMATRIX b) { return a = XMMatrixMultiply(a, b); }
// For a pure rotation the transpose is also the inverse, at far lower cost than XMMatrixInverse.
// The result is built apart from m.
inline XMMATRIX XMMatrixTranspose(FXMMATRIX m) {
    XMMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.r[i].f[j] = m.r[j].f[i];
    return r;
}
// Returned in every component. Zero means the matrix has no inverse; for an affine matrix a
// negative value means it mirrors.
XMVECTOR XMMatrixDeterminant(FXMMATRIX m);
// General 4 x 4 inverse; *pDeterminant (when given) receives the determinant replicated. A
// singular matrix gives non-finite elements, as the kit does: test the determinant first.
XMMATRIX XMMatrixInverse(XMVECTOR* pDeterminant, FXMMATRIX m);
// Exact test without tolerance, meant for spotting an untouched matrix and not one that is merely
// close.
bool XMMatrixIsIdentity(FXMMATRIX m);

inline XMMATRIX XMMatrixTranslation(float x, float y, float z) {
    return XMMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}
inline XMMATRIX XMMatrixTranslationFromVector(FXMVECTOR v) {
    return XMMatrixTranslation(v.f[0], v.f[1], v.f[2]);
}
// A zero factor makes the matrix singular: it has no inverse, and XMMatrixDecompose returns false
// for it.
inline XMMATRIX XMMatrixScaling(float x, float y, float z) {
    return XMMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}
inline XMMATRIX XMMatrixScalingFromVector(FXMVECTOR v) {
    return XMMatrixScaling(v.f[0], v.f[1], v.f[2]);
}
// Rx rows (1,0,0), (0,c,s), (0,-s,c); Ry rows (c,0,-s), (0,1,0), (s,0,c); Rz rows (c,s,0), (-s,c,0), (0,0,1).
inline XMMATRIX XMMatrixRotationX(float a) {
    // At +90 degrees the second row is (0, 0, 1), so +y turns to +z.
    float s = std::sin(a), c = std::cos(a);
    return XMMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}
inline XMMATRIX XMMatrixRotationY(float a) {
    float s = std::sin(a), c = std::cos(a);
    return XMMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}
inline XMMATRIX XMMatrixRotationZ(float a) {
    // At +90 degrees the first row is (0, 1, 0), so +x turns to +y.
    float s = std::sin(a), c = std::cos(a);
    return XMMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}
// Rotation by the quaternion (x, y, z, w) as stored (not normalised).
XMMATRIX XMMatrixRotationQuaternion(FXMVECTOR q);
// The axis may have any nonzero length because it is normalised first. XMMatrixRotationNormal
// skips that step and needs a unit axis.
XMMATRIX XMMatrixRotationAxis(FXMVECTOR axis, float angle);
XMMATRIX XMMatrixRotationNormal(FXMVECTOR normalAxis, float angle);
// Roll about z first, then pitch about x, then yaw about y: Rz * Rx * Ry.
XMMATRIX XMMatrixRotationRollPitchYaw(float pitch, float yaw, float roll);
// x holds pitch, y yaw and z roll, in radians.
XMMATRIX XMMatrixRotationRollPitchYawFromVector(FXMVECTOR angles);
// Takes a direction to look along, while XMMatrixLookAtLH takes a point to look at. Neither works
// when the view direction is parallel to up.
XMMATRIX XMMatrixLookToLH(FXMVECTOR eye, FXMVECTOR eyeDirection, FXMVECTOR up);
XMMATRIX XMMatrixLookAtLH(FXMVECTOR eye, FXMVECTOR focus, FXMVECTOR up);
// fovAngleY is the full vertical angle in radians, and aspectRatio is width over height. nearZ
// must be above 0 and differ from farZ, or depth cannot map to 0..1.
XMMATRIX XMMatrixPerspectiveFovLH(float fovAngleY, float aspectRatio, float nearZ, float farZ);
// The view size is given on the near plane, so changing nearZ alone also changes the field of
// view.
XMMATRIX XMMatrixPerspectiveLH(float viewWidth, float viewHeight, float nearZ, float farZ);
XMMATRIX XMMatrixOrthographicLH(float viewWidth, float viewHeight, float nearZ, float farZ);
// For a view volume that is not centred on the axis. The left and right edges must differ, as must
// bottom and top, because their differences are divisors.
XMMATRIX XMMatrixOrthographicOffCenterLH(float left, float right, float bottom, float top,
                                         float nearZ, float farZ);
// Splits an affine matrix into scale, rotation quaternion and translation; false when a scale is 0.
bool XMMatrixDecompose(XMVECTOR* outScale, XMVECTOR* outRotQuat, XMVECTOR* outTrans, FXMMATRIX m);

// ---- quaternions (x, y, z, w) ----

inline XMVECTOR XMQuaternionIdentity() { return XMVectorSet(0, 0, 0, 1); }
// Rotation by q1 followed by q2.
XMVECTOR XMQuaternionMultiply(FXMVECTOR q1, FXMVECTOR q2);
// For unit quaternions this is the cosine of half the angle between the rotations. A negative
// value means that one should be negated to take the shorter way.
inline XMVECTOR XMQuaternionDot(FXMVECTOR a, FXMVECTOR b) { return XMVector4Dot(a, b); }
inline XMVECTOR XMQuaternionLength(FXMVECTOR q) { return XMVector4Length(q); }
inline XMVECTOR XMQuaternionNormalize(FXMVECTOR q) { return XMVector4Normalize(q); }
// Equals the inverse for a unit quaternion; for other lengths use XMQuaternionInverse.
inline XMVECTOR XMQuaternionConjugate(FXMVECTOR q) { return XMVectorSet(-q.f[0], -q.f[1], -q.f[2], q.f[3]); }
// Allows for quaternions that are not of unit length. One of almost zero length returns zero, not
// the identity.
XMVECTOR XMQuaternionInverse(FXMVECTOR q);
// The matrix must hold a rotation alone. Remove scale first, for instance with XMMatrixDecompose.
XMVECTOR XMQuaternionRotationMatrix(FXMMATRIX m);
// Normalises the axis before use, whereas XMQuaternionRotationNormal takes it as given.
XMVECTOR XMQuaternionRotationAxis(FXMVECTOR axis, float angle);
XMVECTOR XMQuaternionRotationNormal(FXMVECTOR normalAxis, float angle);
XMVECTOR XMQuaternionRotationRollPitchYaw(float pitch, float yaw, float roll);
XMVECTOR XMQuaternionRotationRollPitchYawFromVector(FXMVECTOR angles);
// Spherical interpolation along the shorter arc.
XMVECTOR XMQuaternionSlerp(FXMVECTOR q0, FXMVECTOR q1, float t);
// Turns v by a unit quaternion, giving the same result as XMVector3TransformNormal with the matrix
// made from q.
XMVECTOR XMVector3Rotate(FXMVECTOR v, FXMVECTOR q);

// ---- packed colour ----

namespace PackedVector {
// Four unsigned normalised bytes; x in the lowest byte of v.
struct XMUBYTEN4 {
    // The bytes and the 32-bit value share storage. The load and store functions work on v with
    // shifts, and on a little-endian machine x is then the lowest byte.
    union {
        struct { uint8_t x, y, z, w; };
        uint32_t v;
    };
    XMUBYTEN4() : v(0) {}
    // Explicit, so that a plain integer is not taken for a packed colour by accident.
    explicit XMUBYTEN4(uint32_t packed) : v(packed) {}
};
// Each channel clamped to [0, 1], times 255, truncated towards zero.
void XMStoreUByteN4(XMUBYTEN4* p, FXMVECTOR v);
XMVECTOR XMLoadUByteN4(const XMUBYTEN4* p);
}  // namespace PackedVector

// ---- bounding volumes ----

struct BoundingSphere;

// An axis-aligned box kept as centre and half sizes, which must not be negative. The default is a
// cube from -1 to 1 on each axis, not an empty box.
struct BoundingBox {
    XMFLOAT3 Center{0, 0, 0};
    XMFLOAT3 Extents{1, 1, 1};
    BoundingBox() = default;
    BoundingBox(const XMFLOAT3& center, const XMFLOAT3& extents) : Center(center), Extents(extents) {}
    bool Contains(FXMVECTOR point) const;  // edges count as inside
    // Boxes that only touch count as intersecting.
    bool Intersects(const BoundingBox& box) const;
    // Runs the sphere's own test, so both ways of asking give the same answer.
    bool Intersects(const BoundingSphere& sphere) const;
    // Ray (unit direction) against the box; dist = entry distance, 0 when the origin is inside.
    bool Intersects(FXMVECTOR origin, FXMVECTOR direction, float& dist) const;
    // The two points may be any opposite corners, in either order.
    static void CreateFromPoints(BoundingBox& out, FXMVECTOR pt1, FXMVECTOR pt2);
    // stride is the distance in bytes from one point to the next. With count 0, out is left
    // unchanged.
    static void CreateFromPoints(BoundingBox& out, size_t count, const XMFLOAT3* points, size_t stride);
};

// Centre and radius; the default is the unit sphere at the origin. Tests compare squared
// distances, and touching counts as a hit.
struct BoundingSphere {
    XMFLOAT3 Center{0, 0, 0};
    float Radius = 1.0f;
    BoundingSphere() = default;
    BoundingSphere(const XMFLOAT3& center, float radius) : Center(center), Radius(radius) {}
    bool Contains(FXMVECTOR point) const;
    bool Intersects(const BoundingSphere& sphere) const;
    bool Intersects(const BoundingBox& box) const;
    // direction must be of unit length. dist is the entry distance, 0 from inside, and is not
    // written on a miss.
    bool Intersects(FXMVECTOR origin, FXMVECTOR direction, float& dist) const;
    // A sphere holding every point (Ritter's method: from the widest axis pair, grown as needed).
    static void CreateFromPoints(BoundingSphere& out, size_t count, const XMFLOAT3* points, size_t stride);
    // The sphere passes through the box's corners, so it holds the whole box but also space
    // outside it.
    static void CreateFromBoundingBox(BoundingSphere& out, const BoundingBox& box);
};

namespace TriangleTests {
// Two-sided Moeller-Trumbore test; direction must be of unit length. On a hit, dist = the
// distance along the ray (0 or more). Edges and corners count as inside.
bool Intersects(FXMVECTOR origin, FXMVECTOR direction, FXMVECTOR v0, GXMVECTOR v1, HXMVECTOR v2,
                float& dist);
}  // namespace TriangleTests

// ======================================================================================
// SimpleMath: the tool kit's wrappers with operators and Create* helpers.
// ======================================================================================
namespace SimpleMath {

// Declared early because the vector types name them in their Transform functions, whose bodies
// come after both types are complete.
struct Matrix;
struct Quaternion;

// Adds operators but no data to XMFLOAT2, so it can be passed where the plain type is expected.
// Conversions to and from XMVECTOR let it use the kit functions.
struct Vector2 : XMFLOAT2 {
    constexpr Vector2() : XMFLOAT2(0, 0) {}
    // Explicit, so that a lone number does not turn into a vector unnoticed.
    constexpr explicit Vector2(float v) : XMFLOAT2(v, v) {}
    constexpr Vector2(float _x, float _y) : XMFLOAT2(_x, _y) {}
    constexpr Vector2(const XMFLOAT2& v) : XMFLOAT2(v) {}
    Vector2(FXMVECTOR v) : XMFLOAT2(v.f[0], v.f[1]) {}
    // z and w become 0.
    operator XMVECTOR() const { return XMLoadFloat2(this); }

    // Exact comparison; use DistanceSquared with a small limit for computed values.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }
    Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    Vector2& operator*=(const Vector2& v) { x *= v.x; y *= v.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Dividing by 0 gives infinities or NaN, while Normalize leaves a zero vector at zero.
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    Vector2 operator+() const { return *this; }
    Vector2 operator-() const { return Vector2(-x, -y); }

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }
    float Dot(const Vector2& v) const { return x * v.x + y * v.y; }
    void Normalize() { *this = Vector2(XMVector2Normalize(*this)); }
    // Leaves this vector alone and writes the unit vector to result.
    void Normalize(Vector2& result) const { result = Vector2(XMVector2Normalize(*this)); }
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).Length(); }
    // Cheaper than Distance when only comparing; square the limit as well.
    static float DistanceSquared(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).LengthSquared(); }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }
    static Vector2 Transform(const Vector2& v, const Matrix& m);

    // Declared here and defined near the end, because the type is still incomplete inside its own
    // body.
    static const Vector2 Zero;
    static const Vector2 One;
    static const Vector2 UnitX;
    static const Vector2 UnitY;
};
// These exact matches are chosen ahead of the XMVECTOR operators that implicit conversion would
// also allow, so the result stays a Vector2.
inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 operator*(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
inline Vector2 operator*(const Vector2& a, float s) { return Vector2(a.x * s, a.y * s); }
inline Vector2 operator*(float s, const Vector2& a) { return Vector2(a.x * s, a.y * s); }
inline Vector2 operator/(const Vector2& a, float s) { return Vector2(a.x / s, a.y / s); }
inline Vector2 operator/(const Vector2& a, const Vector2& b) { return Vector2(a.x / b.x, a.y / b.y); }

// A point or direction in XMFLOAT3's layout. It does not record which of the two it is: the caller
// chooses Transform for points and TransformNormal for directions.
struct Vector3 : XMFLOAT3 {
    constexpr Vector3() : XMFLOAT3(0, 0, 0) {}
    constexpr explicit Vector3(float v) : XMFLOAT3(v, v, v) {}
    constexpr Vector3(float _x, float _y, float _z) : XMFLOAT3(_x, _y, _z) {}
    constexpr Vector3(const XMFLOAT3& v) : XMFLOAT3(v) {}
    Vector3(FXMVECTOR v) : XMFLOAT3(v.f[0], v.f[1], v.f[2]) {}
    // w becomes 0, so XMVector4Transform would treat the value as a direction.
    operator XMVECTOR() const { return XMLoadFloat3(this); }

    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }
    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3& operator*=(const Vector3& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3 operator+() const { return *this; }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // Order matters: UnitX.Cross(UnitY) is UnitZ, and the reverse is its negative.
    Vector3 Cross(const Vector3& v) const { return Vector3(XMVector3Cross(*this, v)); }
    // The product is finished before result is written, so result may be this vector or v.
    void Cross(const Vector3& v, Vector3& result) const { result = Cross(v); }
    // A zero vector stays zero.
    void Normalize() { *this = Vector3(XMVector3Normalize(*this)); }
    void Normalize(Vector3& result) const { result = Vector3(XMVector3Normalize(*this)); }
    // Changes this vector in place, one component at a time. The bounds should satisfy lo <= hi on
    // each axis; where they cross, hi wins.
    void Clamp(const Vector3& lo, const Vector3& hi) { *this = Vector3(XMVectorClamp(*this, lo, hi)); }

    static float Distance(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Length(); }
    static float DistanceSquared(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).LengthSquared(); }
    // Taken per component, so the result can mix values from both inputs: (1, 5, 0) and (3, 2, 0)
    // give (1, 2, 0).
    static Vector3 Min(const Vector3& a, const Vector3& b) { return Vector3(XMVectorMin(a, b)); }
    static Vector3 Max(const Vector3& a, const Vector3& b) { return Vector3(XMVectorMax(a, b)); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Vector3(XMVectorLerp(a, b, t)); }
    // As the tool kit: Transform divides by w (XMVector3TransformCoord); TransformNormal ignores translation.
    static Vector3 Transform(const Vector3& v, const Matrix& m);
    // result may be the same object as v, because the answer is computed before it is assigned.
    static void Transform(const Vector3& v, const Matrix& m, Vector3& result) { result = Transform(v, m); }
    // q must be of unit length, otherwise the vector is scaled as well as turned.
    static Vector3 Transform(const Vector3& v, const Quaternion& q);
    // Keeps the matrix's scale, so normalise afterwards if a unit direction is needed.
    static Vector3 TransformNormal(const Vector3& v, const Matrix& m);
    static void TransformNormal(const Vector3& v, const Matrix& m, Vector3& result) { result = TransformNormal(v, m); }

    static const Vector3 Zero;
    static const Vector3 One;
    static const Vector3 UnitX;
    static const Vector3 UnitY;
    static const Vector3 UnitZ;
    static const Vector3 Up;        // (0, 1, 0)
    static const Vector3 Down;      // (0, -1, 0)
    static const Vector3 Right;     // (1, 0, 0)
    static const Vector3 Left;      // (-1, 0, 0)
    static const Vector3 Forward;   // (0, 0, -1): the tool kit's right-handed name
    static const Vector3 Backward;  // (0, 0, 1)
};
inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator*(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3 operator*(const Vector3& a, float s) { return Vector3(a.x * s, a.y * s, a.z * s); }
inline Vector3 operator*(float s, const Vector3& a) { return Vector3(a.x * s, a.y * s, a.z * s); }
// Each component is divided directly, without a test for s = 0.
inline Vector3 operator/(const Vector3& a, float s) { return Vector3(a.x / s, a.y / s, a.z / s); }
inline Vector3 operator/(const Vector3& a, const Vector3& b) { return Vector3(a.x / b.x, a.y / b.y, a.z / b.z); }

// Four plain floats with w = 0 by default. For a point set w to 1, because Transform uses w as it
// stands.
struct Vector4 : XMFLOAT4 {
    constexpr Vector4() : XMFLOAT4(0, 0, 0, 0) {}
    constexpr explicit Vector4(float v) : XMFLOAT4(v, v, v, v) {}
    constexpr Vector4(float _x, float _y, float _z, float _w) : XMFLOAT4(_x, _y, _z, _w) {}
    constexpr Vector4(const XMFLOAT4& v) : XMFLOAT4(v) {}
    Vector4(FXMVECTOR v) : XMFLOAT4(v.f[0], v.f[1], v.f[2], v.f[3]) {}
    operator XMVECTOR() const { return XMLoadFloat4(this); }

    bool operator==(const Vector4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4& v) const { return !(*this == v); }
    Vector4& operator+=(const Vector4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    Vector4& operator-=(const Vector4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }

    float Length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Dot(const Vector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    void Normalize() { *this = Vector4(XMVector4Normalize(*this)); }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return Vector4(XMVectorLerp(a, b, t)); }
    // Returns the full homogeneous result without dividing by w, unlike Vector3::Transform.
    static Vector4 Transform(const Vector4& v, const Matrix& m);

    static const Vector4 Zero;
    static const Vector4 One;
};
inline Vector4 operator+(const Vector4& a, const Vector4& b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4 operator-(const Vector4& a, const Vector4& b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4 operator*(const Vector4& a, const Vector4& b) { return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline Vector4 operator*(const Vector4& a, float s) { return Vector4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Vector4 operator*(float s, const Vector4& a) { return a * s; }

// The storage form of a transform. Operations convert it to XMMATRIX, calculate and copy back, so
// a long chain is cheaper on XMMATRIX directly. The default is the identity.
struct Matrix : XMFLOAT4X4 {
    constexpr Matrix() : XMFLOAT4X4() {}
    constexpr Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                     float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                     float m32, float m33)
        : XMFLOAT4X4(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33) {}
    // Takes the three basis rows; the translation is zero and the last column is that of an affine
    // matrix.
    Matrix(const Vector3& r0, const Vector3& r1, const Vector3& r2)
        : XMFLOAT4X4(r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, r2.x, r2.y, r2.z, 0, 0, 0, 0, 1) {}
    Matrix(const XMFLOAT4X4& m) : XMFLOAT4X4(m) {}
    Matrix(CXMMATRIX m) { XMStoreFloat4x4(this, m); }
    operator XMMATRIX() const { return XMLoadFloat4x4(this); }

    bool operator==(const Matrix& m) const;
    bool operator!=(const Matrix& m) const { return !(*this == m); }
    // Applies m after the transform already held here.
    Matrix& operator*=(const Matrix& m) { *this = Matrix(XMMatrixMultiply(*this, m)); return *this; }

    // Row accessors as the tool kit names them (right-handed: Forward is the negated third row).
    Vector3 Right() const { return Vector3(_11, _12, _13); }
    // The row setters replace three elements and leave the fourth column alone. They neither
    // normalise v nor keep the rows perpendicular.
    void Right(const Vector3& v) { _11 = v.x; _12 = v.y; _13 = v.z; }
    Vector3 Left() const { return Vector3(-_11, -_12, -_13); }
    Vector3 Up() const { return Vector3(_21, _22, _23); }
    void Up(const Vector3& v) { _21 = v.x; _22 = v.y; _23 = v.z; }
    Vector3 Down() const { return Vector3(-_21, -_22, -_23); }
    Vector3 Forward() const { return Vector3(-_31, -_32, -_33); }
    // Stores the negated vector, so that Forward() returns the v that was set.
    void Forward(const Vector3& v) { _31 = -v.x; _32 = -v.y; _33 = -v.z; }
    Vector3 Backward() const { return Vector3(_31, _32, _33); }
    void Backward(const Vector3& v) { _31 = v.x; _32 = v.y; _33 = v.z; }
    Vector3 Translation() const { return Vector3(_41, _42, _43); }
    // Replaces the position and keeps rotation, scale and _44.
    void Translation(const Vector3& v) { _41 = v.x; _42 = v.y; _43 = v.z; }

    Matrix Transpose() const { return Matrix(XMMatrixTranspose(*this)); }
    // Goes through a temporary, so result may be this matrix itself.
    void Transpose(Matrix& result) const { result = Transpose(); }
    // The determinant is not reported, and a singular matrix gives infinities or NaN. Check
    // Determinant() first when a scale may be 0.
    Matrix Invert() const { return Matrix(XMMatrixInverse(nullptr, *this)); }
    void Invert(Matrix& result) const { result = Invert(); }
    float Determinant() const { return XMMatrixDeterminant(*this).f[0]; }
    // The parts recombine as scale, then rotation, then translation. Returns false when a scale is
    // 0.
    bool Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) const;

    static Matrix CreateTranslation(const Vector3& p) { return Matrix(XMMatrixTranslation(p.x, p.y, p.z)); }
    static Matrix CreateTranslation(float x, float y, float z) { return Matrix(XMMatrixTranslation(x, y, z)); }
    static Matrix CreateScale(const Vector3& s) { return Matrix(XMMatrixScaling(s.x, s.y, s.z)); }
    static Matrix CreateScale(float x, float y, float z) { return Matrix(XMMatrixScaling(x, y, z)); }
    // One factor for the three axes, which keeps angles intact.
    static Matrix CreateScale(float s) { return Matrix(XMMatrixScaling(s, s, s)); }
    // Angles in radians.
    static Matrix CreateRotationX(float radians) { return Matrix(XMMatrixRotationX(radians)); }
    static Matrix CreateRotationY(float radians) { return Matrix(XMMatrixRotationY(radians)); }
    static Matrix CreateRotationZ(float radians) { return Matrix(XMMatrixRotationZ(radians)); }
    // The axis may have any length; a zero axis gives the identity.
    static Matrix CreateFromAxisAngle(const Vector3& axis, float angle) { return Matrix(XMMatrixRotationAxis(axis, angle)); }
    // q is used as stored, so normalise it first if it has drifted from unit length.
    static Matrix CreateFromQuaternion(const Quaternion& q);
    // Roll, then pitch, then yaw (Rz * Rx * Ry).
    static Matrix CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
        // The order of the arguments changes here: yaw comes first in this function but second in
        // the kit's. A yaw of XM_PIDIV2 with the rest 0 turns +z to +x.
        return Matrix(XMMatrixRotationRollPitchYaw(pitch, yaw, roll));
    }
    // A plain blend of elements, not a turn along an arc; for large rotations blend the parts from
    // Decompose instead.
    static Matrix Lerp(const Matrix& a, const Matrix& b, float t);

    static const Matrix Identity;
};
// a acts first. A child's world matrix is therefore its local matrix times the parent's.
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Matrix(XMMatrixMultiply(a, b)); }
// Adds element by element, which does not combine transforms; it serves weighted sums of matrices.
inline Matrix operator+(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][j] + b.m[i][j];
    return r;
}
inline Matrix operator-(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][j] - b.m[i][j];
    return r;
}
// Scales _44 too, so this is not a scaling transform. Vector3::Transform divides the factor out
// again, while TransformNormal keeps it.
inline Matrix operator*(const Matrix& a, float s) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[i][j] * s;
    return r;
}

// A rotation as (x, y, z, w), the identity by default. The constructors and operators do not
// normalise, so call Normalize after sums or long chains of products.
struct Quaternion : XMFLOAT4 {
    constexpr Quaternion() : XMFLOAT4(0, 0, 0, 1) {}
    constexpr Quaternion(float _x, float _y, float _z, float _w) : XMFLOAT4(_x, _y, _z, _w) {}
    // Takes the raw vector and scalar parts, not an axis and an angle; use CreateFromAxisAngle for
    // those.
    Quaternion(const Vector3& v, float scalar) : XMFLOAT4(v.x, v.y, v.z, scalar) {}
    constexpr Quaternion(const XMFLOAT4& q) : XMFLOAT4(q) {}
    Quaternion(FXMVECTOR v) : XMFLOAT4(v.f[0], v.f[1], v.f[2], v.f[3]) {}
    operator XMVECTOR() const { return XMLoadFloat4(this); }

    // Compares components, so q and -q are unequal although they are the same rotation. Compare
    // the absolute value of Dot with 1 instead.
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }
    // Applies q after the rotation already held here, as Matrix::operator*= does.
    Quaternion& operator*=(const Quaternion& q) { *this = Quaternion(XMQuaternionMultiply(*this, q)); return *this; }

    float Length() const { return XMQuaternionLength(*this).f[0]; }
    float LengthSquared() const { return XMVector4LengthSq(*this).f[0]; }
    void Normalize() { *this = Quaternion(XMQuaternionNormalize(*this)); }
    void Normalize(Quaternion& result) const { result = Quaternion(XMQuaternionNormalize(*this)); }
    // Changes this quaternion in place, whereas Inverse writes to its argument.
    void Conjugate() { *this = Quaternion(XMQuaternionConjugate(*this)); }
    void Inverse(Quaternion& result) const { result = Quaternion(XMQuaternionInverse(*this)); }
    float Dot(const Quaternion& q) const { return XMQuaternionDot(*this, q).f[0]; }

    static Quaternion CreateFromAxisAngle(const Vector3& axis, float angle) {
        return Quaternion(XMQuaternionRotationAxis(axis, angle));
    }
    static Quaternion CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
        // Swaps yaw and pitch into the kit's order, as Matrix::CreateFromYawPitchRoll does, so
        // both describe the same rotation.
        return Quaternion(XMQuaternionRotationRollPitchYaw(pitch, yaw, roll));
    }
    // Reads the upper 3 x 3 part and expects no scale in it.
    static Quaternion CreateFromRotationMatrix(const Matrix& m) { return Quaternion(XMQuaternionRotationMatrix(m)); }
    static Quaternion Slerp(const Quaternion& q0, const Quaternion& q1, float t) {
        // Turns at constant speed as t goes from 0 to 1; Lerp costs less but its speed varies.
        return Quaternion(XMQuaternionSlerp(q0, q1, t));
    }
    static void Slerp(const Quaternion& q0, const Quaternion& q1, float t, Quaternion& result) { result = Slerp(q0, q1, t); }
    // Normalised linear blend along the shorter arc.
    static Quaternion Lerp(const Quaternion& q0, const Quaternion& q1, float t);
    // Rotation by q1 followed by q2.
    static Quaternion Concatenate(const Quaternion& q1, const Quaternion& q2) {
        return Quaternion(XMQuaternionMultiply(q2, q1));
    }

    static const Quaternion Identity;
};
// Rotates by a first and then by b, in the same order as the Matrix product.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) { return Quaternion(XMQuaternionMultiply(a, b)); }
// A sum of components, not a combined rotation. It is a step in blending and must be normalised
// before use.
inline Quaternion operator+(const Quaternion& a, const Quaternion& b) { return Quaternion(XMVectorAdd(a, b)); }
inline Quaternion operator-(const Quaternion& a, const Quaternion& b) { return Quaternion(XMVectorSubtract(a, b)); }
inline Quaternion operator*(const Quaternion& a, float s) { return Quaternion(XMVectorScale(a, s)); }

// An RGBA colour of four floats.
struct Color : XMFLOAT4 {
    // The default is opaque black, not transparent.
    constexpr Color() : XMFLOAT4(0, 0, 0, 1) {}
    constexpr Color(float r, float g, float b) : XMFLOAT4(r, g, b, 1) {}
    constexpr Color(float r, float g, float b, float a) : XMFLOAT4(r, g, b, a) {}
    constexpr Color(const XMFLOAT4& c) : XMFLOAT4(c) {}
    Color(FXMVECTOR v) : XMFLOAT4(v.f[0], v.f[1], v.f[2], v.f[3]) {}
    // The channels map to x, y, z, w in the order red, green, blue, alpha.
    operator XMVECTOR() const { return XMLoadFloat4(this); }
    bool operator==(const Color& c) const { return x == c.x && y == c.y && z == c.z && w == c.w; }
    bool operator!=(const Color& c) const { return !(*this == c); }
    float R() const { return x; }
    float G() const { return y; }
    float B() const { return z; }
    float A() const { return w; }
    // Values are not clamped here, so channels may exceed 1 during calculations; RGBA() limits
    // them when packing.
    void R(float v) { x = v; }
    void G(float v) { y = v; }
    void B(float v) { z = v; }
    void A(float v) { w = v; }
    // Packed as four bytes, red lowest.
    uint32_t RGBA() const;
};

// As inline variables these can be included by many source files and still be one object each.
// Their constexpr constructors set them at compile time, so other static initialisers can use
// them.
inline const Vector2 Vector2::Zero{0, 0};
inline const Vector2 Vector2::One{1, 1};
inline const Vector2 Vector2::UnitX{1, 0};
inline const Vector2 Vector2::UnitY{0, 1};
inline const Vector3 Vector3::Zero{0, 0, 0};
inline const Vector3 Vector3::One{1, 1, 1};
inline const Vector3 Vector3::UnitX{1, 0, 0};
inline const Vector3 Vector3::UnitY{0, 1, 0};
inline const Vector3 Vector3::UnitZ{0, 0, 1};
inline const Vector3 Vector3::Up{0, 1, 0};
inline const Vector3 Vector3::Down{0, -1, 0};
inline const Vector3 Vector3::Right{1, 0, 0};
inline const Vector3 Vector3::Left{-1, 0, 0};
inline const Vector3 Vector3::Forward{0, 0, -1};
inline const Vector3 Vector3::Backward{0, 0, 1};
inline const Vector4 Vector4::Zero{0, 0, 0, 0};
inline const Vector4 Vector4::One{1, 1, 1, 1};
// Empty braces call the default constructor, which gives the identity and not zeros.
inline const Matrix Matrix::Identity{};
inline const Quaternion Quaternion::Identity{0, 0, 0, 1};

// These bodies need Matrix and Quaternion complete, so they come after both.
inline Vector2 Vector2::Transform(const Vector2& v, const Matrix& m) { return Vector2(XMVector2Transform(v, m)); }
// Uses the version with the divide by w, so projection matrices work on points.
inline Vector3 Vector3::Transform(const Vector3& v, const Matrix& m) { return Vector3(XMVector3TransformCoord(v, m)); }
inline Vector3 Vector3::Transform(const Vector3& v, const Quaternion& q) { return Vector3(XMVector3Rotate(v, q)); }
inline Vector3 Vector3::TransformNormal(const Vector3& v, const Matrix& m) { return Vector3(XMVector3TransformNormal(v, m)); }
inline Vector4 Vector4::Transform(const Vector4& v, const Matrix& m) { return Vector4(XMVector4Transform(v, m)); }
inline Matrix Matrix::CreateFromQuaternion(const Quaternion& q) { return Matrix(XMMatrixRotationQuaternion(q)); }

}  // namespace SimpleMath
}  // namespace DirectX
