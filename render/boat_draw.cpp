// Draws the boats from their records: the pose chain, the two models and the selection marker.
// Reads the World only; every state change is undone before a function returns.
#include "render/boat_draw.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <cmath>

#include "math/vec3.h"
#include "render/material.h"
#include "render/normal_vertex.h"
#include "render/textures.h"
#include "render/view_read.h"
#include "render/view_volume.h"
#include "world/world.h"

namespace {

constexpr Material sailboatHullMaterial = {
    {0.4f, 0.2f, 0.07f, 1.0f}, {0.3f, 0.2f, 0.2f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, 20.0f};
constexpr Material motorboatHullMaterial = {
    {0.3f, 0.3f, 0.4f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.55f, 1.0f}, 20.0f};
constexpr Material deckMaterial = {
    {0.4f, 0.4f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 120.0f};
constexpr Material jibMaterial = {
    {0.9f, 0.9f, 0.86f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.95f, 1.0f}, 30.0f};
constexpr Material mainsailMaterial = {
    {0.9f, 0.9f, 0.86f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.95f, 1.0f}, 128.0f};
constexpr Material fittingMaterial = {
    {0.3f, 0.3f, 0.26f, 1.0f}, {0.3f, 0.3f, 0.26f, 1.0f}, {0.6f, 0.6f, 0.5f, 1.0f}, 128.0f};
constexpr Material markerMaterial = {
    {1.0f, 0.1f, 0.0f, 1.0f}, {1.0f, 0.1f, 0.0f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 90.0f};

// Clip planes, kept where a*x + b*y + c*z + d >= 0 in the frame current when given.
constexpr GLdouble lowerHalfPlane[4] = {0.0, -1.0, 0.0, 0.0};
constexpr GLdouble upperHalfPlane[4] = {0.0, 1.0, 0.0, 0.0};
constexpr GLdouble transomPlane[4] = {0.0, 0.2, -0.8, 0.4};

struct SailVertex {
    float s; // texture coordinate
    float t;
    float x; // position in the mast frame
    float y;
    float z;
};

// Each sail is a triangle closed by repeating its first vertex.
constexpr SailVertex jibVertices[4] = {
    {1.0f, 1.0f, 0.0f, 1.8f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.05f, -0.5f},
    {1.0f, 0.0f, 0.0f, 0.22f, -0.05f},
    {1.0f, 1.0f, 0.0f, 1.8f, 0.0f},
};
constexpr SailVertex mainsailVertices[4] = {
    {1.0f, 0.0f, 0.0f, 1.8f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.26f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.25f, 0.69f},
    {1.0f, 0.0f, 0.0f, 1.8f, 0.0f},
};

// Heel per degree of turn rate and unit of speed: the two models lean to opposite sides in the
// same turn.
constexpr float sailboatHeel = -5.0f;
constexpr float motorboatHeel = 3.5f;

// The pose of a boat: position, heading, pitch from speed and rise, heel from the turn, roll,
// size.
void applyBoatPose(const Boat& b, float heelFactor) {
    const World& w = world;
    glTranslatef(b.x * w.waterSpacing - w.halfWaterX, b.y / w.heightScale + 0.07f,
                 b.z * w.waterSpacing - w.halfWaterZ);
    glRotatef(b.heading, 0.0f, 1.0f, 0.0f);
    glRotatef(b.speed * 10.0f + b.vy * 60.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(b.turnRate * heelFactor * b.speed, 0.0f, 0.0f, 1.0f);
    glRotatef(b.roll, 0.0f, 0.0f, 1.0f);
    glScalef(b.scale, b.scale, b.scale);
}

// A sail as one polygon; each normal is its vertex made unit length, the masthead's pointing up.
void drawSail(const SailVertex (&vertices)[4]) {
    glBegin(GL_POLYGON);
    for (const SailVertex& v : vertices) {
        Vec3 n{v.x, v.y, v.z};
        normalizeIfNonZero(n);
        glNormal3f(n.x, n.y, n.z);
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
}

// Rudder post at postHeight on the stern, turned against the turn; the tiller lies along the
// hull, the blade hangs below the post.
void drawRudder(const Boat& b, float postHeight) {
    glPushMatrix();
    glTranslatef(0.0f, postHeight, 0.65f);
    glRotatef(-b.turnRate * 10.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(0.0f, -0.08f, 0.0f);
    drawBox(0.25f, 0.02f, 0.02f);
    glPopMatrix();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glBegin(GL_POLYGON);
    glNormal3f(0.0f, 0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, -0.35f, 0.0f);
    glVertex3f(0.0f, -0.35f, 0.08f);
    glVertex3f(0.0f, 0.0f, 0.08f);
    glEnd();
    glPopMatrix();
}

void drawSailboatHull() {
    glPushMatrix();
    bindObjectLinear(Wood);
    GLUquadric* quadric = gluNewQuadric();
    // Without a quadric (out of memory) the hull is left out rather than drawn through null.
    if (quadric != nullptr) {
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluQuadricTexture(quadric, GL_TRUE);
        glScalef(0.3f, 0.3f, 1.0f);
        glClipPlane(GL_CLIP_PLANE0, lowerHalfPlane);
        glEnable(GL_CLIP_PLANE0);
        glTranslatef(0.0f, -0.1f, 0.0f);
        setMaterial(sailboatHullMaterial);
        gluSphere(quadric, 0.65, 8, 12);
        glDisable(GL_CLIP_PLANE0);
    }
    disableTexturing();
    if (quadric != nullptr) {
        gluDeleteQuadric(quadric);
    }
    glPopMatrix();
}

void drawSailboatDeck() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setMaterial(deckMaterial);
    glPushMatrix();
    glScalef(0.3f, 0.05f, 1.0f);
    glClipPlane(GL_CLIP_PLANE0, upperHalfPlane);
    glEnable(GL_CLIP_PLANE0);
    glutSolidSphere(0.65, 8, 12);
    glDisable(GL_CLIP_PLANE0);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.1f);
    drawBox(0.1f, 0.1f, 0.26f);
    glPopMatrix();
    glPopAttrib();
}

void drawKeelFin() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.1f);
    glBegin(GL_POLYGON);
    glNormal3f(0.0f, 0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, -0.4f, -0.1f);
    glVertex3f(0.0f, -0.4f, 0.05f);
    glVertex3f(0.0f, 0.0f, 0.15f);
    glEnd();
    glPopMatrix();
}

// Mast and jib stay put; boom and mainsail swing about the mast with boomAngle.
void drawMastGroup(const Boat& b) {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.2f);
    drawBox(1.8f, 0.02f, 0.02f);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setMaterial(jibMaterial);
    bindObjectLinear(Sail);
    drawSail(jibVertices);
    disableTexturing();
    glPopAttrib();

    glRotatef(b.boomAngle, 0.0f, 1.0f, 0.0f);

    glPushMatrix();
    glTranslatef(0.0f, 0.25f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    drawBox(0.7f, 0.02f, 0.02f);
    glPopMatrix();

    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glTranslatef(0.0f, 0.0f, 0.033f);
    setMaterial(mainsailMaterial);
    bindObjectLinear(Sail);
    drawSail(mainsailVertices);
    disableTexturing();
    glPopAttrib();
    glPopMatrix();

    glPopMatrix();
}

void drawMotorboatHull() {
    glPushMatrix();
    glScalef(0.3f, 0.3f, 1.0f);
    glClipPlane(GL_CLIP_PLANE0, lowerHalfPlane);
    glClipPlane(GL_CLIP_PLANE1, transomPlane);
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CLIP_PLANE1);
    glTranslatef(0.0f, -0.1f, 0.0f);
    setMaterial(motorboatHullMaterial);
    glutSolidSphere(0.65, 8, 12);
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_CLIP_PLANE0);
    glPopMatrix();
}

void drawMotorboatDeck() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setMaterial(deckMaterial);

    // The transom plane is given in the flattened dome frame, so it cuts the dome steeper than
    // the hull.
    glPushMatrix();
    glScalef(0.3f, 0.05f, 1.0f);
    glClipPlane(GL_CLIP_PLANE0, upperHalfPlane);
    glPushMatrix();
    glEnable(GL_CLIP_PLANE0);
    glClipPlane(GL_CLIP_PLANE1, transomPlane);
    glEnable(GL_CLIP_PLANE1);
    glutSolidSphere(0.65, 8, 12);
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_CLIP_PLANE0);
    glPopMatrix();
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.1f);
    drawBox(0.07f, 0.13f, 0.2f);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0.0f, 0.07f, -0.23f);
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
    drawBox(0.12f, 0.128f, 0.005f);
    glPopMatrix();

    // The roof stands 0.001 above the cabin block, so its dark top shows.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setMaterial(fittingMaterial);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.05f);
    drawBox(0.071f, 0.12f, 0.17f);
    glPopMatrix();
    glPopAttrib();

    glPopAttrib();
}

void drawPropeller(const Boat& b) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setMaterial(fittingMaterial);
    glPushMatrix();
    glTranslatef(0.0f, -0.12f, 0.4f);
    glRotatef(b.propAngle, 0.0f, 0.0f, 1.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glutSolidCone(0.02, 0.17, 6, 6);
    glTranslatef(0.0f, 0.0f, 0.17f);
    // With y along the shaft, each blade lies in the plane across it.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    for (int blade = 0; blade < 3; ++blade) {
        glRotatef(120.0f, 0.0f, 1.0f, 0.0f);
        glBegin(GL_POLYGON);
        emitNormalVertex(0.0f, 0.0f, 0.0f);
        emitNormalVertex(0.06f, 0.01f, -0.06f);
        emitNormalVertex(0.0f, 0.0f, -0.08f);
        emitNormalVertex(-0.06f, -0.01f, -0.06f);
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

// The barrel runs along the frame's y after the turns: up at pitch 0, level at pitch 90, and
// towards the bow at yaw 180.
void drawGun(const Boat& b) {
    glPushMatrix();
    glRotatef(b.gunYaw, 0.0f, 1.0f, 0.0f);
    glRotatef(b.gunPitch, 1.0f, 0.0f, 0.0f);
    drawBox(0.4f, 0.05f, 0.05f);
    glPopMatrix();
}

} // namespace

void drawFleet() {
    const World& w = world;
    const ViewVolume view = currentViewVolume();
    glPushMatrix();
    for (int i = 0; i < w.boatCount; ++i) {
        // A boat wholly outside the view is left out. Every part of either model lies within
        // 1.85 boat-frame units of the frame's origin, whatever the pose turns.
        const Boat& b = w.boats[i];
        if (sphereOutside(view, b.x * w.waterSpacing - w.halfWaterX, b.y / w.heightScale + 0.07f,
                          b.z * w.waterSpacing - w.halfWaterZ, 1.85f * std::fabs(b.scale))) {
            continue;
        }
        if (w.boats[i].kind == Sailboat) {
            drawSailboat(i);
        } else if (w.boats[i].kind == Motorboat) {
            drawMotorboat(i);
        }
    }
    drawSelectionMarker();
    glPopMatrix();
}

void drawSailboat(int index) {
    const World& w = world;
    const Boat& b = w.boats[index];
    glPushMatrix();
    applyBoatPose(b, sailboatHeel);
    drawSailboatHull();
    drawSailboatDeck();
    // The hull material set above stays current for the fin, rudder, mast and boom.
    drawKeelFin();
    drawRudder(b, 0.1f);
    drawMastGroup(b);
    glPopMatrix();
}

void drawMotorboat(int index) {
    const World& w = world;
    const Boat& b = w.boats[index];
    glPushMatrix();
    applyBoatPose(b, motorboatHeel);
    drawMotorboatHull();
    drawMotorboatDeck();
    drawPropeller(b);
    // Rudder, tiller and gun take the hull material, which the brackets above gave back.
    drawRudder(b, 0.05f);
    drawGun(b);
    glPopMatrix();
}

void drawSelectionMarker() {
    const World& w = world;
    const Boat& b = w.boats[w.selectedBoat];
    glPushMatrix();
    glTranslatef(b.x * w.waterSpacing - w.halfWaterX, b.y / w.heightScale,
                 b.z * w.waterSpacing - w.halfWaterZ);
    setMaterial(markerMaterial);
    // In world units: the cone hangs point down from 3.5 above the boat, whatever its pose.
    glTranslatef(0.0f, 3.5f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glutSolidCone(0.3, 0.6, 7, 8);
    glPopMatrix();
}

void drawBox(float height, float halfWidth, float halfDepth) {
    const float h = height;
    const float w = halfWidth;
    const float d = halfDepth;
    glBegin(GL_QUADS);
    glNormal3f(0.0f, -1.0f, 0.0f);
    glVertex3f(w, 0.0f, d);
    glVertex3f(-w, 0.0f, d);
    glVertex3f(-w, 0.0f, -d);
    glVertex3f(w, 0.0f, -d);

    glNormal3f(0.0f, 1.0f, 0.0f);
    glVertex3f(w, h, -d);
    glVertex3f(-w, h, -d);
    glVertex3f(-w, h, d);
    glVertex3f(w, h, d);

    glNormal3f(-1.0f, 0.0f, 0.0f);
    glVertex3f(-w, 0.0f, -d);
    glVertex3f(-w, 0.0f, d);
    glVertex3f(-w, h, d);
    glVertex3f(-w, h, -d);

    glNormal3f(1.0f, 0.0f, 0.0f);
    glVertex3f(w, h, -d);
    glVertex3f(w, h, d);
    glVertex3f(w, 0.0f, d);
    glVertex3f(w, 0.0f, -d);

    glNormal3f(0.0f, 0.0f, -1.0f);
    glVertex3f(-w, 0.0f, -d);
    glVertex3f(-w, h, -d);
    glVertex3f(w, h, -d);
    glVertex3f(w, 0.0f, -d);

    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(w, 0.0f, d);
    glVertex3f(w, h, d);
    glVertex3f(-w, h, d);
    glVertex3f(-w, 0.0f, d);
    glEnd();
}
