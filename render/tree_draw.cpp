// Compiles the tree model into a display list and draws it at every tree; reads the World,
// changes nothing in it but treeList.
#include "render/tree_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/material.h"
#include "render/view_read.h"
#include "render/view_volume.h"
#include "world/world.h"

void buildTreeList() {
    World& w = world;
    static const Material trunk = {
        {0.4f, 0.2f, 0.07f, 1.0f}, {0.2f, 0.1f, 0.1f, 1.0f}, {0.2f, 0.15f, 0.1f, 1.0f}, 0.0f};
    // The crown has no shininess of its own: it keeps the trunk's.
    static const Material crown = {
        {0.03f, 0.2f, 0.0f, 1.0f}, {0.02f, 0.4f, 0.0f, 1.0f}, {0.15f, 0.2f, 0.15f, 1.0f}, 0.0f};

    // Nothing calls the previous build's list again; deleting it keeps rebuilds from leaking.
    if (w.treeList != 0) {
        glDeleteLists(w.treeList, 1);
    }
    w.treeList = glGenLists(1);
    glNewList(w.treeList, GL_COMPILE);
    glPushMatrix();
    setMaterial(trunk);

    // GLUT's cone points along +z; turned to point up, it stands on the tree's foot.
    glPushMatrix();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glutSolidCone(0.14, 1.4, 10, 10);
    glPopMatrix();

    // The crown keeps the trunk's shininess.
    setMaterialColours(crown);
    glPushMatrix();
    glTranslatef(0.0f, 1.2f, 0.0f);
    glScalef(1.0f, 0.5f, 1.0f);
    glutSolidSphere(0.8, 12, 10);
    glPopMatrix();

    glPopMatrix();
    glEndList();
}

void drawTrees() {
    const World& w = world;
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    const ViewVolume view = currentViewVolume();
    glPushMatrix();
    for (int n = 0; n < w.treeCount; ++n) {
        const Tree& t = w.trees[n];
        // A tree wholly outside the view is left out: the model lies within 2 units of its
        // foot (the crown's top and rim), however it is tilted.
        if (sphereOutside(view, t.x - w.halfTerrainX, t.y, t.z - w.halfTerrainZ,
                          2.0f * std::fabs(t.scale))) {
            continue;
        }
        glPushMatrix();
        glTranslatef(t.x - w.halfTerrainX, t.y, t.z - w.halfTerrainZ);
        glScalef(t.scale, t.scale, t.scale);
        // The tilts turn the model about its foot.
        glRotatef(t.tiltX, 1.0f, 0.0f, 0.0f);
        glRotatef(t.tiltZ, 0.0f, 0.0f, 1.0f);
        glCallList(w.treeList);
        glPopMatrix();
    }
    glPopMatrix();
    glDisable(GL_CULL_FACE);
}
