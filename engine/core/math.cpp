/*
 * Holds the longer parts of the math types: conversions between rotations, angles and matrices,
 * matrix products and inverses, and keyframe curves. Rotations enter matrices through TRS, which
 * expects a unit quaternion, and LookRotation goes the other way, from three axes to a quaternion.
 * Determinant and inverse share one set of sub-determinants. Curves keep their keys sorted on
 * construction and insertion, and evaluation relies on that order for its binary search.
 */
#include "engine/core/math.h"

namespace engine {

// Reads the angles off the entries of the rotation matrix that TRS would build: x from the sine in
// entry (1, 2), y from the third column, z from the second row. The quaternion must have unit
// length.
Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    // Within about 0.8 degrees of straight up or down, the y and z turns share almost the same
    // axis and cannot be told apart. The other branch gives the whole turn to y and sets z to 0.
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    // Brings an angle into 0 to 360 degrees: -90 becomes 270. Values a rounding error below 360,
    // such as 359.9999, become 0, so a tiny negative angle does not read as a full turn.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 359.9995f) deg = 0.0f;
        return deg;
    };
    return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
}

namespace {
// The rotation of an orthonormal basis given as its columns (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // For a unit quaternion the trace plus 1 is 4w², so `s` is 4w in the first branch. The other
    // branches solve for x, y or z first, whichever belongs to the largest diagonal entry, which
    // keeps the divisor well away from zero. The identity basis has trace 3, so `s` is 4 and the
    // result is (0, 0, 0, 1).
    float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    // Removes the small length error left by axes that are not perfectly orthonormal.
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    // normalized() gives zero for lengths up to 1e-5, so a very short forward also ends here.
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(upwards, f);
    // The cross product vanishes when `upwards` is parallel to forward, and also when it is zero
    // or very short, since it is not normalized first.
    if (r.sqrMagnitude() < 1e-10f) {
        // Up along forward: any right axis square to forward will do; take the world's x (or z).
        Vector3 other = std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward();
        // The double cross product keeps the part of `other` that is square to forward. For
        // forward (0, 1, 0) it gives right (1, 0, 0), and up then becomes (0, 0, -1).
        r = Vector3::Cross(Vector3::Cross(f, other), f);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

// ---- Matrix4x4 -----------------------------------------------------------------------------------------

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = identity();
    r.m[3] = t.x;
    r.m[7] = t.y;
    r.m[11] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    return TRS(Vector3::zero(), q, Vector3::one());
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    // A new matrix is all zeros, so only the diagonal needs setting.
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    r.m[15] = 1;
    return r;
}

// Each column of the rotation is multiplied by one scale component, which is what makes the scale
// act before the turn. With no rotation, scale (2, 3, 4) and translation (5, 6, 7), the point (1,
// 1, 1) goes to (7, 9, 11).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.m = {(1 - (yy + zz)) * s.x,
           (xy - wz) * s.y,
           (xz + wy) * s.z,
           t.x,
           (xy + wz) * s.x,
           (1 - (xx + zz)) * s.y,
           (yz - wx) * s.z,
           t.y,
           (xz - wy) * s.x,
           (yz + wx) * s.y,
           (1 - (xx + yy)) * s.z,
           t.z,
           0,
           0,
           0,
           1};
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (*this)(i, k) * o(k, j);
            r(i, j) = sum;
        }
    }
    return r;
}

// With w = 1 the translation column is added in full; with w = 0 it drops out.
Vector4 Matrix4x4::operator*(Vector4 v) const {
    auto row = [&](size_t i) {
        return m[i * 4] * v.x + m[i * 4 + 1] * v.y + m[i * 4 + 2] * v.z + m[i * 4 + 3] * v.w;
    };
    return {row(0), row(1), row(2), row(3)};
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

Vector4 Matrix4x4::GetColumn(int column) const {
    return {(*this)(0, column), (*this)(1, column), (*this)(2, column), (*this)(3, column)};
}

void Matrix4x4::SetRow(int row, Vector4 v) {
    (*this)(row, 0) = v.x;
    (*this)(row, 1) = v.y;
    (*this)(row, 2) = v.z;
    (*this)(row, 3) = v.w;
}

void Matrix4x4::SetColumn(int column, Vector4 v) {
    (*this)(0, column) = v.x;
    (*this)(1, column) = v.y;
    (*this)(2, column) = v.z;
    (*this)(3, column) = v.w;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            r(i, j) = (*this)(j, i);
    }
    return r;
}

namespace {
// The adjugate's entries (cofactors, transposed) and the determinant, by 2x2 sub-determinants.
struct Adjugate {
    std::array<float, 16> inv;
    float det;
};

// The s values are 2x2 determinants from the upper two rows, the c values from the lower two. For
// a scale of (2, 3, 4), s0 is 6 and c5 is 4, so the determinant is 24; the first entry is 3 * 4 =
// 12, and 12 / 24 gives the expected 1/2.
Adjugate AdjugateOf(const std::array<float, 16>& a) {
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    Adjugate r;
    r.det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    r.inv = {a[5] * c5 - a[6] * c4 + a[7] * c3,     -a[1] * c5 + a[2] * c4 - a[3] * c3,
             a[13] * s5 - a[14] * s4 + a[15] * s3,  -a[9] * s5 + a[10] * s4 - a[11] * s3,
             -a[4] * c5 + a[6] * c2 - a[7] * c1,    a[0] * c5 - a[2] * c2 + a[3] * c1,
             -a[12] * s5 + a[14] * s2 - a[15] * s1, a[8] * s5 - a[10] * s2 + a[11] * s1,
             a[4] * c4 - a[5] * c2 + a[7] * c0,     -a[0] * c4 + a[1] * c2 - a[3] * c0,
             a[12] * s4 - a[13] * s2 + a[15] * s0,  -a[8] * s4 + a[9] * s2 - a[11] * s0,
             -a[4] * c3 + a[5] * c1 - a[6] * c0,    a[0] * c3 - a[1] * c1 + a[2] * c0,
             -a[12] * s3 + a[13] * s1 - a[14] * s0, a[8] * s3 - a[9] * s1 + a[10] * s0};
    return r;
}
}  // namespace

float Matrix4x4::determinant() const {
    return AdjugateOf(m).det;
}

Matrix4x4 Matrix4x4::inverse() const {
    Adjugate a = AdjugateOf(m);
    // A determinant that overflowed to infinity or NaN is treated like a singular matrix, so the
    // division below cannot spread it.
    if (a.det == 0 || !std::isfinite(a.det)) return zero();
    Matrix4x4 r;
    const float k = 1.0f / a.det;
    for (size_t i = 0; i < 16; ++i)
        r.m[i] = a.inv[i] * k;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
    // A w of 0 has no finite point to divide to; the undivided coordinates are returned instead.
    if (v.w == 0) return {v.x, v.y, v.z};
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// Translation is left out, but scale still applies, so a unit direction may come back with another
// length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
            m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

// ---- AnimationCurve ------------------------------------------------------------------------------------

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Two keys at the same time would divide by zero, so the slope is 0 there. From (0, 1) to (2,
    // 5) it is 2, and Evaluate(1) gives 3.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

// A key goes after existing ones with the same time: adding time 1 to keys at 0, 1, 1, 2 answers
// index 3.
int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN reads as the start
    // Past this check the time lies strictly between the first and last keys, so the search below
    // finds a key with another before it.
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment [k0, k1) holding the time.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // Greater than zero, because k0.time <= time < k1.time. At a time shared by several keys, k0
    // is the last of them, so its value wins.
    const float span = k1.time - k0.time;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights: at s = 0 only h00 is 1, at s = 1 only h01, so the curve passes through both
    // keys. Tangents are per unit of time while s runs from 0 to 1, hence the factor `span` on
    // them below.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace engine
