// What the camera can see, as plain arithmetic on the modelview and projection matrices: which
// clip planes a point lies beyond, whether a sphere lies wholly outside, and which runs of a
// triangle strip can be left out. No GL here.
#pragma once

#include <cstdint>

// The view volume in world space, from the matrices current when a drawing step starts. One of
// all zeros hides nothing: every outcode is 0 and no sphere lies outside it.
struct ViewVolume {
    float clip[16];     // projection x modelview, column-major as GL keeps matrices
    float planes[6][4]; // unit normals pointing inwards: a x + b y + c z + d >= 0 inside
};

ViewVolume makeViewVolume(const float modelview[16], const float projection[16]);

// One bit per clip plane (left, right, bottom, top, near, far) that the point lies beyond, by a
// margin: a point close to a plane counts as inside, so rounding never drops a visible triangle.
uint8_t outcode(const ViewVolume& v, float x, float y, float z);

// True when the sphere lies wholly beyond one of the planes, with a margin.
bool sphereOutside(const ViewVolume& v, float x, float y, float z, float radius);

// A piece of a triangle strip made of vertex pairs: pairs firstPair .. firstPair + pairCount - 1,
// that is vertices 2 firstPair onwards. Starting at an even vertex keeps every triangle's winding.
struct StripRun {
    int firstPair;
    int pairCount; // at least 2
};

// The runs of a strip of `pairs` vertex pairs that hold every triangle that may be seen. codesA
// and codesB are the outcodes of the two vertices of each pair. The quad between pairs q and
// q + 1 is left out only when all four of its vertices lie beyond one common plane; runs parted
// by at most `joinGap` hidden quads are joined, as one draw costs more than a few triangles.
// Writes at most pairs / 2 + 1 runs and returns their number.
int visibleStripRuns(const uint8_t* codesA, const uint8_t* codesB, int pairs, int joinGap,
                     StripRun* runs);

// Whether drawing steps leave out what cannot be seen. On by default; the literal reference
// frame switches it off to draw every object as it is described.
extern bool cullHiddenGeometry;
