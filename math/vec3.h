// Three-float vector and the normalising helpers shared by the water, terrain and boat models.
// Plain arithmetic; no GL here.
#pragma once

// Degrees to radians, for the headings, pitches and angles the World keeps in degrees.
constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

struct Vec3 {
    float x; // components, in whatever unit the caller's space uses
    float y;
    float z;
};

// Makes v unit length in place. The length is kept in double precision; a zero length is taken
// as 1, so the zero vector stays zero.
void normalize(Vec3& v);

// out = a x b, then normalize(out). a and b are not changed.
void crossNormalized(const Vec3& a, const Vec3& b, Vec3& out);

// As normalize, but the length is rounded to single precision before the division, and a zero
// vector is left as it is.
void normalizeIfNonZero(Vec3& v);
