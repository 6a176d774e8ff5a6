// 4x4 matrices, look rotations, the transform's matrices and curves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AnimationCurve;
using engine::GameObject;
using engine::Keyframe;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

// The tolerance is absolute, not relative, so it suits the small values used here and would be too
// strict for very large ones.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[static_cast<size_t>(i)], b.m[static_cast<size_t>(i)], eps) << "entry " << i;
}

TEST(Matrix4x4Test, TrsScalesThenTurnsThenMoves) {
    Quaternion r = Quaternion::Euler(10, 70, -30);
    // Unequal scales, one of them negative, make a wrong order of scaling and turning show in the
    // result.
    Vector3 t{1, -2, 3}, s{2, 0.5f, -1};
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    Vector3 p{0.3f, 4, -5};
    ExpectNear(m.MultiplyPoint3x4(p), r * Vector3::Scale(s, p) + t);
    ExpectNear(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
    // A direction is scaled and turned but not moved, so t is missing here.
    ExpectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p));
    // The product applies its right side first.
    ExpectNear(m, Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s));
}

TEST(Matrix4x4Test, InverseUndoesEveryInvertibleMatrixAndSingularOnesGiveZero) {
    Matrix4x4 projective;
    // The matrix is symmetric, so it reads the same whether filled by rows or by columns. Axes 0
    // and 2 form one block with determinant 2*1 - 1*1 = 1, axes 1 and 3 another with 3*2 - 1*1 =
    // 5, which gives the 5 checked below.
    projective.m = {2, 0, 1, 0, 0, 3, 0, 1, 1, 0, 1, 0, 0, 1, 0, 2};
    // Turning before an uneven scale gives a shear, which no single position, rotation and scale
    // can express; the inverse has to work from the entries themselves.
    Matrix4x4 skewed = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 45, 0), {1, 3, 1}) *
                       Matrix4x4::Rotate(Quaternion::Euler(30, 0, 0));
    const Matrix4x4 cases[] = {Matrix4x4::identity(),
                               Matrix4x4::TRS({5, -1, 2}, Quaternion::Euler(20, 40, 60), {2, 2, -1}), skewed,
                               projective, Matrix4x4::Scale({1, 1, -1})};
    for (const Matrix4x4& m : cases) {
        ASSERT_NE(m.determinant(), 0.0f);
        ExpectNear(m * m.inverse(), Matrix4x4::identity());
        ExpectNear(m.inverse() * m, Matrix4x4::identity());
    }
    EXPECT_NEAR(projective.determinant(), 5, 1e-5f);
    // A scale of 0 flattens the y axis, so the determinant is 0 and no inverse exists; the zero
    // matrix stands for that.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4Test, ProjectivePointsAreDividedByTheirW) {
    Matrix4x4 m = Matrix4x4::identity();
    m.SetRow(3, {0, 0, 1, 0});  // w = z
    // w is the point's z, 2, so (2, 4, 2) becomes (1, 2, 1). MultiplyPoint3x4 ignores the bottom
    // row and leaves the point as it is.
    ExpectNear(m.MultiplyPoint({2, 4, 2}), {1, 2, 1});
    ExpectNear(m.MultiplyPoint3x4({2, 4, 2}), {2, 4, 2});
}

TEST(Matrix4x4Test, RowsAndColumnsReadWhatWasSet) {
    Matrix4x4 m;
    m.SetRow(1, {1, 2, 3, 4});
    // Crosses row 1 in its last entry, so the 4 set above becomes 8 and the row reads back as 1,
    // 2, 3, 8.
    m.SetColumn(3, {9, 8, 7, 6});
    EXPECT_EQ(m.GetRow(1), (Vector4{1, 2, 3, 8}));
    EXPECT_EQ(m.GetColumn(3), (Vector4{9, 8, 7, 6}));
    EXPECT_EQ(m(1, 2), 3);
    EXPECT_EQ(m.GetPosition(), (Vector3{9, 8, 7}));
    EXPECT_EQ(m.transpose().GetRow(3), m.GetColumn(3));
    // Multiplying by (0, 0, 0, 1) picks out the last column, which holds the position.
    EXPECT_EQ(m * Vector4(0, 0, 0, 1), m.GetColumn(3));
}

TEST(QuaternionTest, LookRotationPointsForwardWithUpAsNearWorldUpAsItCan) {
    // The last two directions lie along world up, where up gives no hint of which way is right;
    // the rotation must still be a proper one.
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1},
                                  {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
    for (Vector3 d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
        Vector3 up = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(up, d.normalized()), 0, 1e-4f);
        EXPECT_NEAR(up.magnitude(), 1, 1e-4f);
        // Off the vertical, up leans towards world up and right stays level.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_GT(up.y, 0);
            EXPECT_NEAR((q * Vector3::right()).y, 0, 1e-4f);
        }
    }
    // A zero vector has no direction to look in, so the result is no turn at all.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    ExpectNear(Quaternion::LookRotation({0, 0, 1}, {1, 0, 0}) * Vector3::up(), {1, 0, 0});
}

class TransformMatrixTest : public testing_support::EngineTest {};

TEST_F(TransformMatrixTest, MatricesAgreeWithTransformPointThroughTheParentChain) {
    auto* a = GameObject::Create("a");
    a->transform()->SetLocalPosition({1, 2, 3});
    a->transform()->SetLocalEulerAngles({0, 30, 0});
    // An uneven scale above a turned child shears the child's space, so the matrices must be
    // multiplied up the chain; adding up positions, angles and scales would not match.
    a->transform()->SetLocalScale({2, 1, 1});
    auto* b = GameObject::Create("b", a->transform());
    b->transform()->SetLocalPosition({-1, 0, 4});
    b->transform()->SetLocalEulerAngles({40, 0, 10});
    b->transform()->SetLocalScale({1, 3, 0.5f});
    engine::Transform* t = b->transform();
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    for (Vector3 p : points) {
        ExpectNear(t->localToWorldMatrix().MultiplyPoint3x4(p), t->TransformPoint(p));
        ExpectNear(t->worldToLocalMatrix().MultiplyPoint3x4(p), t->InverseTransformPoint(p));
    }
    ExpectNear(t->localToWorldMatrix() * t->worldToLocalMatrix(), Matrix4x4::identity());
}

TEST_F(TransformMatrixTest, SetForwardTurnsTheForwardAxis) {
    auto* parent = GameObject::Create("p");
    // The parent is turned so that a direction taken as local would come out wrong: SetForward is
    // given a world direction and has to allow for the parent's rotation.
    parent->transform()->SetEulerAngles({0, 90, 0});
    auto* go = GameObject::Create("go", parent->transform());
    go->transform()->SetForward({1, 0, 1});
    ExpectNear(go->transform()->forward(), Vector3{1, 0, 1}.normalized());
    ExpectNear(go->transform()->up(), Vector3::up());
}

// A key is time, value, incoming tangent, outgoing tangent. Between two keys the curve uses the
// left key's outgoing and the right key's incoming tangent; outside the keys it holds the nearest
// value.
TEST(AnimationCurveTest, HermiteBetweenKeysHeldOutside) {
    AnimationCurve flat({{1, 2, 0, 0}, {0, 0, 0, 0}});  // given out of order
    // The slope is 2 over a span of 2 seconds, so the tangents must be scaled by the span to 4. At
    // time 0.5, s is 0.25 and 4*0.15625 + 4*0.140625 - 4*0.046875 = 1; unscaled tangents would
    // give 0.8125.
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    AnimationCurve steep({{0, 0, 0, 3}, {1, 1, 3, 0}});
    struct Case {
        const char* name;
        // A reference, so the curves have to be declared before the table and outlive it.
        const AnimationCurve& curve;
        float time;
        float value;
    };
    AnimationCurve empty;
    AnimationCurve single({{0.5f, 7, 1, 1}});
    const Case cases[] = {
        {"no keys", empty, 0.3f, 0},
        {"one key before", single, -1, 7},
        {"one key after", single, 3, 7},
        {"before the first", flat, -5, 0},
        {"after the last", flat, 9, 2},
        {"on a key", flat, 1, 2},
        {"flat tangents halfway: the mean", flat, 0.5f, 1},
        {"flat tangents, a quarter: smoothstep", flat, 0.25f, 2 * (3 * 0.0625f - 2 * 0.015625f)},
        {"a line stays a line", line, 0.5f, 1},
        {"a line stays a line", line, 1.5f, 3},
        // h00*0 + h10*3 + h01*1 + h11*3 at s = 0.5: 0.375 + 0.5 - 0.375.
        {"tangents shape the middle", steep, 0.5f, 0.5f},
        {"tangents shape a quarter", steep, 0.25f, 0.421875f + 0.15625f - 0.140625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.name << " at " << c.time;
    EXPECT_EQ(flat.keys().front().time, 0);
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    // AddKey returns the index where the key landed: time 0 goes in front of time 1 at index 0,
    // then 0.5 goes between them at index 1, which pushes the first key to index 2.
    EXPECT_EQ(c.AddKey(1, 1), 0);
    EXPECT_EQ(c.AddKey(0, 5), 0);
    EXPECT_EQ(c.AddKey(0.5f, 3), 1);
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[2], (Keyframe{1, 1, 0, 0}));
}

class CurveHolder : public engine::Component {
public:
    AnimationCurve curve;
    // Starts as the identity, so a field that failed to read can be told from one that was set.
    Matrix4x4 offset = Matrix4x4::identity();
};

ENGINE_REGISTRATION(MathTestTypes) {
    engine::TypeRegistry::Get()
        .Component<CurveHolder>("Tests.CurveHolder")
        .Field("curve", &CurveHolder::curve)
        .Field("offset", &CurveHolder::offset);
}

class MathTemplateTest : public testing_support::EngineTest {
protected:
    // Takes the fields as JSON text and splices it into a one-component template, so the argument
    // must be a complete JSON object. The name "Tests/Holder" is what error messages are expected
    // to quote.
    CurveHolder* Build(const std::string& fields) {
        auto node = engine::TemplateNode::Parse(
            nlohmann::json::parse(
                R"({"name": "Holder", "components": [{"type": "Tests.CurveHolder", "fields": )" + fields +
                "}]}"),
            "Tests/Holder");
        GameObject* go = engine::Instantiate(node, "Tests/Holder");
        return go->GetComponent<CurveHolder>();
    }
};

TEST_F(MathTemplateTest, CurvesAndMatricesReadAndCopyTheirTemplateForm) {
    auto* h = Build(R"({"curve": {"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]},
                        "offset": [[1, 0, 0, 5], [0, 1, 0, 6], [0, 0, -1, 7], [0, 0, 0, 1]]})");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->curve.keys()[0], (Keyframe{0, 0, 0, 2}));
    // The template lists the matrix row by row, so the last number of each row makes up column 3,
    // the position.
    EXPECT_EQ(h->offset.GetColumn(3), (Vector4{5, 6, 7, 1}));
    EXPECT_EQ(h->offset(2, 2), -1);
    // Copies the object through its component and gives back the matching component of the copy.
    auto* copy = engine::Instantiate(*h);
    EXPECT_EQ(copy->curve, h->curve);
    EXPECT_EQ(copy->offset, h->offset);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(MathTemplateTest, AMalformedCurveOrMatrixIsAnErrorNamingTemplateAndField) {
    // In turn: keys not wrapped in an object, a key with two numbers instead of four, a 3x3
    // matrix, and a flat list where rows are expected.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"curve": [[0, 0, 0, 0]]})", "curve"},
        {R"({"curve": {"keys": [[0, 1]]}})", "curve"},
        {R"({"offset": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]})", "offset"},
        {R"({"offset": [1, 2, 3]})", "offset"},
    };
    for (auto [fields, field] : cases) {
        // Each case must log exactly one matching error, so those of the case before have to go
        // first.
        log().Clear();
        auto* h = Build(fields);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(
            log().Count(engine::LogType::Error, std::string("Template 'Tests/Holder': field '") + field), 1)
            << fields;
        // A bad field doesn't stop the component from being made; the field keeps its default
        // value.
        EXPECT_EQ(h->curve.length(), 0);
        EXPECT_EQ(h->offset, Matrix4x4::identity());
    }
}

}  // namespace
