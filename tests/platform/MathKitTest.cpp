// The math kit against the Windows kit's conventions: row vectors, left-handed, depth 0..1.
#include "math/MathKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DirectX;
using namespace DirectX::SimpleMath;

namespace {

// Pins down the results of the math kit's DirectXMath and SimpleMath calls, so that a change of
// sign, row order or multiplication order shows up as a failed number. Expected values are mostly
// worked out by hand, or built by a second route through the kit, such as a product of single-axis
// rotations. Register-type results are wrapped in Matrix or Vector3 so the ExpectNear overloads
// can compare them element by element. The tests share only this degree-to-radian factor and those
// helpers, so they can run in any order.
constexpr float kDeg = 0.017453292f;

// The tolerance is absolute and applies to each component, so expected values far from 1 may need
// their own eps. A NaN component fails, and a failure does not stop the test.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Failures are reported at the line inside this helper, so the streamed row and column digits are
// the main clue to which element differs.
void ExpectNear(const Matrix& a, const Matrix& b, float eps = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i << j;
}

}  // namespace

TEST(MathKit, RotationRowsFollowTheRowVectorForm) {
    const float a = 30.0f * kDeg, c = std::cos(a), s = std::sin(a);
    ExpectNear(Matrix(XMMatrixRotationX(a)), Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1));
    // The sine signs sit opposite to those of the X and Z rotations: -s is in the first row and s
    // in the third. Transposing the matrix would turn the rotation the other way.
    ExpectNear(Matrix(XMMatrixRotationY(a)), Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1));
    ExpectNear(Matrix(XMMatrixRotationZ(a)), Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ExpectNear(Matrix::CreateRotationY(a), Matrix(XMMatrixRotationY(a)));
}

TEST(MathKit, PositiveYawTurnsPlusZTowardsPlusX) {
    // With row vectors, (0, 0, 1) picks out the third row (s, 0, c), which is (1, 0, 0) at 90
    // degrees.
    const Vector3 v = Vector3::Transform(Vector3(0, 0, 1), Matrix::CreateRotationY(90.0f * kDeg));
    ExpectNear(v, Vector3(1, 0, 0));
}

TEST(MathKit, ProductAppliesLeftMatrixFirst) {
    // Translate then rotate: the point is moved to (0, 0, 1), then turned onto +x.
    const Matrix m = Matrix::CreateTranslation(0, 0, 1) * Matrix::CreateRotationY(90.0f * kDeg);
    ExpectNear(Vector3::Transform(Vector3::Zero, m), Vector3(1, 0, 0));
    // The other order: turned first (nothing to turn), then moved.
    const Matrix n = Matrix::CreateRotationY(90.0f * kDeg) * Matrix::CreateTranslation(0, 0, 1);
    ExpectNear(Vector3::Transform(Vector3::Zero, n), Vector3(0, 0, 1));
}

TEST(MathKit, RollPitchYawIsRollThenPitchThenYaw) {
    // Three different angles, one of them negative, make a swapped argument or a changed order
    // visible. Note that the two APIs take them differently: pitch, yaw, roll in one and yaw,
    // pitch, roll in the other.
    const float p = 20 * kDeg, y = 35 * kDeg, r = -50 * kDeg;
    const Matrix expected = Matrix(XMMatrixRotationZ(r)) * Matrix(XMMatrixRotationX(p)) * Matrix(XMMatrixRotationY(y));
    ExpectNear(Matrix(XMMatrixRotationRollPitchYaw(p, y, r)), expected);
    ExpectNear(Matrix::CreateFromYawPitchRoll(y, p, r), expected);
    ExpectNear(Matrix::CreateFromQuaternion(Quaternion::CreateFromYawPitchRoll(y, p, r)), expected);
}

TEST(MathKit, QuaternionMatrixRoundTripAndMultiplyOrder) {
    const Quaternion q = Quaternion::CreateFromYawPitchRoll(1.1f, -0.4f, 2.5f);
    const Quaternion back = Quaternion::CreateFromRotationMatrix(Matrix::CreateFromQuaternion(q));
    // q and -q describe the same rotation, and the conversion back from a matrix may give either,
    // so only the size of the dot product is compared with 1.
    EXPECT_NEAR(std::fabs(q.Dot(back)), 1.0f, 1e-5f);
    // q1 * q2 rotates by q1 first, like the matrices.
    const Quaternion qx = Quaternion::CreateFromAxisAngle(Vector3::UnitX, 0.7f);
    const Quaternion qy = Quaternion::CreateFromAxisAngle(Vector3::UnitY, -1.3f);
    ExpectNear(Matrix::CreateFromQuaternion(qx * qy), Matrix::CreateRotationX(0.7f) * Matrix::CreateRotationY(-1.3f));
    ExpectNear(Vector3::Transform(Vector3(0, 0, 1), Quaternion::CreateFromAxisAngle(Vector3::UnitY, XM_PIDIV2)),
               Vector3(1, 0, 0));
}

TEST(MathKit, SlerpTakesTheShorterArc) {
    // A zero angle gives the identity quaternion, so the halfway blend must be exactly half of b's
    // turn.
    const Quaternion a = Quaternion::CreateFromAxisAngle(Vector3::UnitY, 0.0f);
    const Quaternion b = Quaternion::CreateFromAxisAngle(Vector3::UnitY, 90.0f * kDeg);
    ExpectNear(Matrix::CreateFromQuaternion(Quaternion::Slerp(a, b, 0.5f)), Matrix::CreateRotationY(45.0f * kDeg));
    // The same rotation written with the opposite sign must still blend by 45 degrees.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    ExpectNear(Matrix::CreateFromQuaternion(Quaternion::Slerp(a, negB, 0.5f)), Matrix::CreateRotationY(45.0f * kDeg));
    ExpectNear(Matrix::CreateFromQuaternion(Quaternion::Slerp(a, b, 1.0f)), Matrix::CreateRotationY(90.0f * kDeg));
}

TEST(MathKit, GeneralInverse) {
    const Matrix m = Matrix::CreateScale(2, 3, 0.5f) * Matrix::CreateFromYawPitchRoll(0.3f, 1.2f, -0.7f) *
                     Matrix::CreateTranslation(4, -5, 6);
    ExpectNear(m * m.Invert(), Matrix::Identity);
    ExpectNear(m.Invert() * m, Matrix::Identity);
    // A non-affine matrix (a projection) inverts too.
    const Matrix p(XMMatrixPerspectiveFovLH(1.0f, 1.5f, 0.1f, 100.0f));
    // The looser tolerance allows for larger elements: with near 0.1 and far 100 the inverse holds
    // values of about 10, which magnify rounding in the product.
    ExpectNear(p * p.Invert(), Matrix::Identity, 1e-4f);
    // The camera at (0, 0, -5) inverted is a translation by +5.
    ExpectNear(Matrix::CreateTranslation(0, 0, -5).Invert(), Matrix::CreateTranslation(0, 0, 5));
    // Rotation and translation each have determinant 1, so only the scale counts: 2 * 3 * 0.5 = 3.
    EXPECT_NEAR(m.Determinant(), 3.0f, 1e-4f);
}

TEST(MathKit, SingularInverseReportsZeroDeterminantAndIsNotFinite) {
    XMVECTOR det;
    // A zero y scale makes the determinant exactly 0. Dividing the cofactors by it yields
    // infinities or NaNs, so callers have to look at the determinant before using the result.
    const XMMATRIX inv = XMMatrixInverse(&det, XMMatrixScaling(1, 0, 1));
    EXPECT_EQ(XMVectorGetX(det), 0.0f);
    bool allFinite = true;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) allFinite = allFinite && std::isfinite(inv(i, j));
    EXPECT_FALSE(allFinite);
}

TEST(MathKit, NormaliseKeepsZeroAtZero) {
    Vector3 z = Vector3::Zero;
    z.Normalize();
    EXPECT_EQ(z, Vector3::Zero);
    // The w of 9 must not enter the length: sqrt(3*3 + 4*4) = 5, giving 3/5 and 4/5.
    ExpectNear(Vector3(XMVector3Normalize(XMVectorSet(3, 0, 4, 9))), Vector3(0.6f, 0, 0.8f));
    EXPECT_FLOAT_EQ(XMVectorGetX(XMVector3Length(XMVectorSet(3, 0, 4, 9))), 5.0f);
}

TEST(MathKit, LookAtLHMapsEyeToOriginAndTargetToPlusZ) {
    const Vector3 eye(1, 2, 3), target(1, 2, 13);
    const Matrix v(XMMatrixLookAtLH(eye, target, Vector3::Up));
    ExpectNear(Vector3::Transform(eye, v), Vector3::Zero);
    ExpectNear(Vector3::Transform(target, v), Vector3(0, 0, 10));
    ExpectNear(Vector3::Transform(Vector3(2, 2, 3), v), Vector3(1, 0, 0));  // +x stays to the right
    // The eye is the translation row of the inverse view.
    ExpectNear(v.Invert().Translation(), eye);
    // Looking along +x: world +z ends up on the view's left (-x).
    const Matrix vx(XMMatrixLookAtLH(Vector3::Zero, Vector3(1, 0, 0), Vector3::Up));
    ExpectNear(Vector3::Transform(Vector3(0, 0, 1), vx), Vector3(-1, 0, 0));
}

TEST(MathKit, PerspectiveFovLHMapsNearAndFarToZeroAndOne) {
    const float fov = 60.0f * kDeg;
    const Matrix p(XMMatrixPerspectiveFovLH(fov, 1.7777778f, 0.01f, 1000.0f));
    const float c = std::cos(fov / 2) / std::sin(fov / 2);
    // The depth terms are far / (far - near) = 1000 / 999.99 = 1.00001 and minus that times near.
    // The 1 at the end of the third row copies view z into clip w for the divide.
    ExpectNear(p, Matrix(c / 1.7777778f, 0, 0, 0, 0, c, 0, 0, 0, 0, 1.00001f, 1, 0, 0, -0.0100001f, 0), 1e-5f);
    auto depth = [&](float z) {
        const Vector4 clip = Vector4::Transform(Vector4(0, 0, z, 1), p);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(depth(0.01f), 0.0f, 1e-5f);
    EXPECT_NEAR(depth(1000.0f), 1.0f, 1e-5f);
    // Depth grows with distance but far from evenly: z = 1 already gives about 0.990 and z = 10
    // about 0.999.
    EXPECT_GT(depth(10.0f), depth(1.0f));
}

TEST(MathKit, OrthographicLHRows) {
    const Matrix o(XMMatrixOrthographicLH(1280, 720, 0, 1));
    ExpectNear(o, Matrix(2.0f / 1280, 0, 0, 0, 0, 2.0f / 720, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // Depth is (z - 1) / (3 - 1), a scale of 0.5 and an offset of -0.5, so z = 1 gives 0 and z = 3
    // gives 1. Unlike the perspective case it is linear.
    const Matrix o2(XMMatrixOrthographicLH(10, 10, 1, 3));
    EXPECT_NEAR(Vector3::Transform(Vector3(0, 0, 1), o2).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Vector3::Transform(Vector3(0, 0, 3), o2).z, 1.0f, 1e-6f);
}

TEST(MathKit, RotationQuaternionRowsAsStored) {
    // +90 degrees about y.
    const Matrix r(XMMatrixRotationQuaternion(XMVectorSet(0, 0.7071068f, 0, 0.7071068f)));
    ExpectNear(r, Matrix(XMMatrixRotationY(XM_PIDIV2)), 1e-6f);
    // Not normalised: a doubled quaternion scales the matrix rather than being fixed up.
    const Matrix s(XMMatrixRotationQuaternion(XMVectorSet(0, 0, 0, 2)));
    // w enters the matrix only through products with x, y and z, so with those at zero its size
    // has no effect.
    ExpectNear(s, Matrix::Identity);
    const Matrix t(XMMatrixRotationQuaternion(XMVectorSet(2, 0, 0, 0)));
    // The element is 1 - 2 * (x*x + z*z) = 1 - 2 * 4 = -7, where a unit quaternion could not go
    // below -1.
    EXPECT_FLOAT_EQ(t._22, -7.0f);
}

TEST(MathKit, StoreUByteN4ClampsAndTruncates) {
    // The fraction is dropped, not rounded: 0.5 * 255 = 127.5 stores 127 and 0.999 * 255 = 254.7
    // stores 254. NaN must store 0.
    struct Case { float r, g, b, a; uint8_t e[4]; };
    const Case cases[] = {
        {1, 0.5f, 0, 1, {255, 127, 0, 255}},
        {2, -1, 0.999f, 1, {255, 0, 254, 255}},
        {std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.4f, 0.0f, {0, 51, 102, 0}},
    };
    for (const Case& c : cases) {
        PackedVector::XMUBYTEN4 p;
        PackedVector::XMStoreUByteN4(&p, XMVectorSet(c.r, c.g, c.b, c.a));
        // The first component goes in the lowest byte, so the packed value reads r, g, b, a in
        // little-endian memory.
        EXPECT_EQ(p.v, uint32_t(c.e[0]) | uint32_t(c.e[1]) << 8 | uint32_t(c.e[2]) << 16 | uint32_t(c.e[3]) << 24);
    }
}

TEST(MathKit, BoundingVolumesFromPoints) {
    const XMFLOAT3 pts[] = {{-1, 0, 2}, {3, 4, 2}, {1, -2, 6}};
    BoundingBox box;
    BoundingBox::CreateFromPoints(box, 3, pts, sizeof(XMFLOAT3));
    // The points span (-1, -2, 2) to (3, 4, 6). The centre is the midpoint and the extents are
    // half sizes, not full widths.
    ExpectNear(Vector3(box.Center), Vector3(1, 1, 4));
    ExpectNear(Vector3(box.Extents), Vector3(2, 3, 2));
    BoundingSphere s;
    BoundingSphere::CreateFromPoints(s, 3, pts, sizeof(XMFLOAT3));
    // Only containment is required, with a little slack for rounding; the sphere need not be the
    // smallest one.
    for (const XMFLOAT3& p : pts) EXPECT_LE(Vector3::Distance(Vector3(p), Vector3(s.Center)), s.Radius * 1.0001f);
    BoundingSphere one;
    BoundingSphere::CreateFromPoints(one, 1, pts, sizeof(XMFLOAT3));
    EXPECT_EQ(one.Radius, 0.0f);
    ExpectNear(Vector3(one.Center), Vector3(-1, 0, 2));
    // Defaults: unit volumes at the origin.
    EXPECT_EQ(BoundingBox().Extents.x, 1.0f);
    EXPECT_EQ(BoundingSphere().Radius, 1.0f);
    float d = -1;
    EXPECT_TRUE(box.Intersects(Vector3(1, 1, -10), Vector3(0, 0, 1), d));
    // The ray starts at z = -10 and enters the near face at 4 - 2 = 2, a distance of 12.
    EXPECT_NEAR(d, 12.0f, 1e-5f);
    EXPECT_FALSE(box.Intersects(Vector3(10, 1, -10), Vector3(0, 0, 1), d));
}

TEST(MathKit, RayTriangleTable) {
    // Triangle in z = 5 whose stored order faces -z for a ray coming from the origin.
    const Vector3 v0(-1, -1, 5), v1(-1, 1, 5), v2(1, -1, 5);
    // dist counts only when hit is true; the zeros in the miss rows are never compared.
    struct Case { const char* name; Vector3 o, d; bool hit; float dist; };
    const Case cases[] = {
        {"front", {-0.5f, -0.5f, 0}, {0, 0, 1}, true, 5},
        {"back face", {-0.5f, -0.5f, 10}, {0, 0, -1}, true, 5},
        {"behind, pointing away", {-0.5f, -0.5f, 10}, {0, 0, 1}, false, 0},
        {"in the plane", {-3, -0.5f, 5}, {1, 0, 0}, false, 0},
        {"outside", {0.6f, 0.6f, 0}, {0, 0, 1}, false, 0},
        {"on the edge", {0, 0, 0}, {0, 0, 1}, true, 5},
        {"on a corner", {-1, -1, 0}, {0, 0, 1}, true, 5},
        {"origin on the triangle", {-0.5f, -0.5f, 5}, {0, 0, 1}, true, 0},
        {"slanted", {-0.5f, -4.25f, 0}, {0, 0.6f, 0.8f}, true, 6.25f},
        {"zero direction", {-0.5f, -0.5f, 0}, {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        // An impossible distance as the starting value shows that a miss leaves the output
        // untouched. For the slanted row, 5 / 0.8 = 6.25, where y is -4.25 + 0.6 * 6.25 = -0.5,
        // inside the triangle.
        float dist = -123.0f;
        EXPECT_EQ(TriangleTests::Intersects(c.o, c.d, v0, v1, v2, dist), c.hit) << c.name;
        if (c.hit) EXPECT_NEAR(dist, c.dist, 1e-5f) << c.name;
        else EXPECT_EQ(dist, -123.0f) << c.name;
    }
    // Both windings are hit from the same side.
    float d1 = 0, d2 = 0;
    EXPECT_TRUE(TriangleTests::Intersects(Vector3(-0.5f, -0.5f, 0), Vector3(0, 0, 1), v0, v1, v2, d1));
    EXPECT_TRUE(TriangleTests::Intersects(Vector3(-0.5f, -0.5f, 0), Vector3(0, 0, 1), v0, v2, v1, d2));
    EXPECT_FLOAT_EQ(d1, d2);
}

TEST(MathKit, SimpleMathOperatorsAndRowAccessors) {
    Vector3 a(1, 2, 3), b(4, 5, 6);
    ExpectNear(a + b, Vector3(5, 7, 9));
    ExpectNear(b - a, Vector3(3, 3, 3));
    ExpectNear(a * 2.0f, Vector3(2, 4, 6));
    ExpectNear(a.Cross(b), Vector3(-3, 6, -3));
    EXPECT_FLOAT_EQ(a.Dot(b), 32.0f);
    // Rotation comes first so that the translation row stays (7, 8, 9); the reverse order would
    // rotate it too.
    Matrix m = Matrix::CreateRotationY(0.5f) * Matrix::CreateTranslation(7, 8, 9);
    ExpectNear(m.Translation(), Vector3(7, 8, 9));
    ExpectNear(m.Backward(), Vector3(m._31, m._32, m._33));
    ExpectNear(m.Forward(), -m.Backward());
    // TransformNormal leaves out the translation, so the unit z vector returns the third row
    // alone.
    ExpectNear(Vector3::TransformNormal(Vector3(0, 0, 1), m), m.Backward());
    XMMATRIX x = m;
    // Exact equality is intended: converting to XMMATRIX and back moves the floats without
    // arithmetic.
    EXPECT_EQ(Matrix(x), m);
}
