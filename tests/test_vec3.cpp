// The normalising helpers: where the length is kept in double precision and where it is rounded
// to a float, and what happens to a zero vector.
#include <gtest/gtest.h>

#include <cmath>

#include "math/vec3.h"

namespace {

bool sameBits(float a, float b) {
    return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_TRUE(sameBits(v.x, x)) << v.x << " vs " << x;
    EXPECT_TRUE(sameBits(v.y, y)) << v.y << " vs " << y;
    EXPECT_TRUE(sameBits(v.z, z)) << v.z << " vs " << z;
}

TEST(Vec3Normalize, UnitLengthWithTheLengthKeptInDouble) {
    // (1, 2, 1) has length sqrt(6): 1 / sqrt(6) in double rounds to 0.408248305 as a float,
    // while dividing by the float-rounded length gives 0.408248276.
    Vec3 v = {1.0f, 2.0f, 1.0f};
    normalize(v);
    EXPECT_EQ(v.x, 0.408248305f);
    EXPECT_EQ(v.z, 0.408248305f);
    EXPECT_EQ(v.y, float(2.0 / std::sqrt(6.0)));

    Vec3 exact = {3.0f, 0.0f, -4.0f};
    normalize(exact);
    expectVec(exact, 0.6f, 0.0f, -0.8f);
}

TEST(Vec3Normalize, LengthRoundedToFloatWhenNonZero) {
    Vec3 v = {1.0f, 2.0f, 1.0f};
    normalizeIfNonZero(v);
    EXPECT_EQ(v.x, 0.408248276f);
    EXPECT_EQ(v.z, 0.408248276f);
}

TEST(Vec3Normalize, ZeroVectorStaysZero) {
    struct Case {
        Vec3 v;
    };
    const Case cases[] = {{{0.0f, 0.0f, 0.0f}}, {{-0.0f, 0.0f, -0.0f}}};
    for (const Case& c : cases) {
        Vec3 a = c.v;
        normalize(a);
        expectVec(a, c.v.x, c.v.y, c.v.z);
        Vec3 b = c.v;
        normalizeIfNonZero(b);
        expectVec(b, c.v.x, c.v.y, c.v.z);
    }
}

TEST(Vec3CrossNormalized, UnitCrossProductAndOperandsKept) {
    struct Case {
        Vec3 a;
        Vec3 b;
        Vec3 expected;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, 3.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // The water's tangents: (0, dZ, 1) x (1, dX, 0) is (-dX, 1, -dZ) normalised.
        {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 4.0f, 1.0f},
         {1.0f, 0.0f, 0.0f},
         {0.0f, float(1.0 / std::sqrt(17.0)), float(-4.0 / std::sqrt(17.0))}},
        // Parallel vectors: a zero cross product stays zero.
        {{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Vec3 a = c.a;
        const Vec3 b = c.b;
        Vec3 out = {9.0f, 9.0f, 9.0f};
        crossNormalized(a, b, out);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_FLOAT_EQ(out.z, c.expected.z);
        expectVec(a, c.a.x, c.a.y, c.a.z);
        expectVec(b, c.b.x, c.b.y, c.b.z);
    }
}

TEST(Vec3CrossNormalized, OutputMayBeAnOperand) {
    Vec3 a = {1.0f, 0.0f, 0.0f};
    const Vec3 b = {0.0f, 2.0f, 0.0f};
    crossNormalized(a, b, a);
    expectVec(a, 0.0f, 0.0f, 1.0f);
}

} // namespace
