// Three-float vector helpers; no GL here.
#include "math/vec3.h"

#include <cmath>

void normalize(Vec3& v) {
    double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (length == 0.0) {
        length = 1.0;
    }
    v.x = float(v.x / length);
    v.y = float(v.y / length);
    v.z = float(v.z / length);
}

void crossNormalized(const Vec3& a, const Vec3& b, Vec3& out) {
    // Written into a temporary first so that out may alias a or b.
    Vec3 c;
    c.x = a.y * b.z - b.y * a.z;
    c.y = a.z * b.x - b.z * a.x;
    c.z = a.x * b.y - b.x * a.y;
    out = c;
    normalize(out);
}

void normalizeIfNonZero(Vec3& v) {
    float length = float(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
    if (length == 0.0f) {
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}
