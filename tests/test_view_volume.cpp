// The view volume's tests: which points count as beyond a plane, which spheres are wholly
// outside, and which runs of a strip are kept. A strip run must hold every quad that may show.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/view_volume.h"

namespace {

// The program's projection (50 degrees, aspect 1.5, near 0.2, far 700) with the eye at the
// origin looking along -z.
ViewVolume programView() {
    // Cotangent of half the 50 degree field of view, about 2.145. Dividing it by the aspect gives
    // about 1.43 for x, so a point at depth d is in view sideways while |x| * 1.43 <= d.
    const double f = 1.0 / std::tan(25.0 * M_PI / 180.0);
    const double nearPlane = 0.2;
    const double farPlane = 700.0;
    float projection[16] = {};
    projection[0] = float(f / 1.5);
    projection[5] = float(f);
    // Entries 10 and 14 work together with the -1 in entry 11, which makes clip w equal to -z, the
    // depth before the eye. At z = -0.2 clip z / w comes to -1 and at z = -700 to +1, the two
    // depth limits.
    projection[10] = float((farPlane + nearPlane) / (nearPlane - farPlane));
    projection[11] = -1.0f;
    projection[14] = float(2.0 * farPlane * nearPlane / (nearPlane - farPlane));
    // With an identity view matrix the world coordinates in the cases are eye coordinates, so the
    // expected codes can be worked out from the projection alone.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return makeViewVolume(identity, projection);
}

// The x of the left edge of the view at depth d in front of the eye.
float leftEdgeAt(float d) {
    // tan(25 degrees) is about 0.466, so at depth 10 the edge lies near x = -6.99. The right edge
    // is its mirror image.
    return -d * 1.5f * float(std::tan(25.0 * M_PI / 180.0));
}

TEST(ViewVolume, OutcodesNameThePlanesAPointIsClearlyBeyond) {
    const ViewVolume v = programView();
    struct Case {
        const char* what;
        float x, y, z;
        // One bit per plane: 1 left, 2 right, 4 below, 8 above, 16 near, 32 far. A point behind
        // the eye has a negative clip w, so it fails both tests of each opposite pair and gets 1,
        // 2, 4 and 8 along with 16.
        uint8_t code;
    };
    const Case cases[] = {
        {"straight ahead", 0.0f, 0.0f, -10.0f, 0},
        {"behind the eye", 0.0f, 0.0f, 10.0f, 16 | 1 | 2 | 4 | 8},
        {"beyond the far plane", 0.0f, 0.0f, -800.0f, 32},
        {"just inside the far plane", 0.0f, 0.0f, -699.0f, 0},
        {"a few units beyond the far plane (kept by the margin)", 0.0f, 0.0f, -705.0f, 0},
        {"far to the left", -100.0f, 0.0f, -10.0f, 1},
        {"far to the right", 100.0f, 0.0f, -10.0f, 2},
        {"far below", 0.0f, -100.0f, -10.0f, 4},
        {"far above", 0.0f, 100.0f, -10.0f, 8},
        {"on the left edge", leftEdgeAt(10.0f), 0.0f, -10.0f, 0},
        {"a hair beyond the left edge (kept by the margin)", leftEdgeAt(10.0f) * 1.001f, 0.0f,
         -10.0f, 0},
        {"clearly beyond the left edge", leftEdgeAt(10.0f) * 1.2f, 0.0f, -10.0f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcode(v, c.x, c.y, c.z), c.code) << c.what;
    }
}

TEST(ViewVolume, OnlySpheresWhollyBeyondAPlaneAreOutside) {
    const ViewVolume v = programView();
    struct Case {
        const char* what;
        float x, y, z, radius;
        bool outside;
    };
    // Distances are measured square to the plane. The centre 3 units left of the edge is only
    // about 2.46 from the slanted left plane, so radius 1 stays outside and radius 3 reaches in.
    // At z = 5 the near plane is 5.2 away, which radius 6 spans.
    const Case cases[] = {
        {"in the middle", 0.0f, 0.0f, -20.0f, 1.0f, false},
        {"behind the eye, small", 0.0f, 0.0f, 5.0f, 1.0f, true},
        {"behind the eye, reaching past it", 0.0f, 0.0f, 5.0f, 6.0f, false},
        {"left of the view, small", leftEdgeAt(20.0f) - 3.0f, 0.0f, -20.0f, 1.0f, true},
        {"left of the view, touching the edge", leftEdgeAt(20.0f) - 3.0f, 0.0f, -20.0f, 3.0f,
         false},
        {"beyond the far plane", 0.0f, 0.0f, -720.0f, 10.0f, true},
        {"of no size, inside", 0.0f, 0.0f, -20.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sphereOutside(v, c.x, c.y, c.z, c.radius), c.outside) << c.what;
    }
    // The volume of all zeros that stands for "culling off" hides none of them.
    const ViewVolume none{};
    // The same cases run again with the expectation fixed at visible: all-zero planes put each
    // point at distance zero, which must not count as beyond, even for the sphere of radius 0.
    for (const Case& c : cases) {
        EXPECT_FALSE(sphereOutside(none, c.x, c.y, c.z, c.radius)) << c.what;
        EXPECT_EQ(outcode(none, c.x, c.y, c.z), 0) << c.what;
    }
}

std::vector<StripRun> runsOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             int joinGap) {
    // Room for the largest possible result. A run has at least two pairs and a hidden quad between
    // two runs keeps them from sharing one, so n pairs give at most n / 2 runs.
    std::vector<StripRun> runs(a.size() / 2 + 1);
    const int n = visibleStripRuns(a.data(), b.data(), int(a.size()), joinGap, runs.data());
    EXPECT_LE(size_t(n), a.size() / 2 + 1);
    runs.resize(size_t(n));
    return runs;
}

TEST(ViewVolume, StripRunsKeepEveryQuadThatMayShow) {
    struct Case {
        const char* what;
        std::vector<uint8_t> a; // outcodes of the first vertex of each pair
        std::vector<uint8_t> b; // and of the second
        // How long a hidden stretch may be and still be drawn through. In the cases below a value
        // of 2 bridges two hidden quads but splits at four.
        int joinGap;
        std::vector<std::pair<int, int>> runs; // first pair, pair count
    };
    // Quad q lies between pairs q and q + 1 and is hidden only when its four codes share a bit.
    // Codes 1, 1, 2, 2 share none, so that quad stays. With b[2] = 0 quads 1 and 2 both touch a
    // visible vertex, giving pairs 1 to 3, or {1, 3}.
    const Case cases[] = {
        {"all in view", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {{0, 4}}},
        {"all beyond one plane", {1, 1, 1, 1}, {1, 1, 1, 1}, 0, {}},
        {"beyond different planes: the quads cross the view",
         {1, 2, 1, 2},
         {1, 2, 1, 2},
         0,
         {{0, 4}}},
        {"one vertex of a quad in view keeps the quad", {1, 1, 1, 1}, {1, 1, 0, 1}, 0, {{1, 3}}},
        {"hidden start and end", {1, 1, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 1}, 0, {{1, 4}}},
        {"a hidden middle splits the strip",
         {0, 0, 4, 4, 4, 0, 0},
         {0, 0, 4, 4, 4, 0, 0},
         0,
         {{0, 3}, {4, 3}}},
        {"a short hidden middle is drawn rather than split",
         {0, 0, 4, 4, 4, 0, 0},
         {0, 0, 4, 4, 4, 0, 0},
         2,
         {{0, 7}}},
        {"a long hidden middle still splits",
         {0, 8, 8, 8, 8, 8, 0},
         {0, 8, 8, 8, 8, 8, 0},
         2,
         {{0, 2}, {5, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<StripRun> runs = runsOf(c.a, c.b, c.joinGap);
        // ASSERT rather than EXPECT, because the loop below indexes the expected runs by the
        // actual count.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.what;
        for (size_t r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r].firstPair, c.runs[r].first) << c.what << ", run " << r;
            EXPECT_EQ(runs[r].pairCount, c.runs[r].second) << c.what << ", run " << r;
        }
    }
}

// Every quad that is not wholly beyond one plane must lie in some run, whatever the pattern.
TEST(ViewVolume, NoVisibleQuadIsEverLeftOut) {
    // A private generator with a fixed start, so each run of the test sees the same patterns.
    // Unsigned overflow wraps by definition, and the result comes from the upper bits because the
    // low ones repeat quickly.
    unsigned state = 12345u;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fffu;
    };
    for (int trial = 0; trial < 2000; ++trial) {
        // From 2 to 41 pairs, so there is at least one quad.
        const int pairs = 2 + int(next() % 40);
        std::vector<uint8_t> a(static_cast<size_t>(pairs));
        std::vector<uint8_t> b(static_cast<size_t>(pairs));
        for (int p = 0; p < pairs; ++p) {
            // A quarter of the codes are 0 and the rest a single bit of 1, 2 or 4. All four
            // corners agree on a bit for roughly one quad in 85, so most quads must be kept.
            a[size_t(p)] = uint8_t(next() % 4 == 0 ? 0 : 1 << (next() % 3));
            b[size_t(p)] = uint8_t(next() % 4 == 0 ? 0 : 1 << (next() % 3));
        }
        const int joinGap = int(next() % 4);
        const std::vector<StripRun> runs = runsOf(a, b, joinGap);
        for (int q = 0; q + 1 < pairs; ++q) {
            const bool hidden =
                (a[size_t(q)] & b[size_t(q)] & a[size_t(q) + 1] & b[size_t(q) + 1]) != 0;
            bool kept = false;
            for (const StripRun& r : runs) {
                // Both pairs of the quad must be inside the run: {0, 3} holds quads 0 and 1, not
                // quad 2.
                kept = kept || (q >= r.firstPair && q + 1 < r.firstPair + r.pairCount);
            }
            // Checked in one direction only, since a hidden quad may rightly be kept when joinGap
            // bridges it.
            if (!hidden) {
                ASSERT_TRUE(kept) << "trial " << trial << ", quad " << q;
            }
        }
        // A single pair makes no quad, and a run reaching past the last pair would draw vertices
        // the strip does not have.
        for (const StripRun& r : runs) {
            ASSERT_GE(r.pairCount, 2);
            ASSERT_LE(r.firstPair + r.pairCount, pairs);
        }
    }
}

} // namespace
