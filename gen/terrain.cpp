// Generates the terrain grid: heights, colours, shimmer phases and normals; no GL here.
// Draws from std::rand in one fixed order, so a seed names one island.
#include "gen/terrain.h"

#include <cmath>
#include <cstdlib>

#include "math/vec3.h"
#include "world/world.h"

namespace {

// One draw reduced to 0 .. n - 1.
int draw(int n) {
    return std::rand() % n;
}

float clampUnit(double v) {
    if (v < 0.0) {
        return 0.0f;
    }
    if (v > 1.0) {
        return 1.0f;
    }
    return float(v);
}

void seedCorner(World& w) {
    w.terrainGrid[0][0].height = float(draw(50) * 0.05 + w.floorLevel);
}

// Both edges walk away from the corner, each step building on the height just written.
void walkEdges(World& w) {
    for (int k = 1; k < w.terrainSize; ++k) {
        w.terrainGrid[k][0].height =
            float(draw(20) / 30.0 + (double(w.terrainGrid[k - 1][0].height) - 0.3));
        w.terrainGrid[0][k].height =
            float(draw(20) / 30.0 + (double(w.terrainGrid[0][k - 1].height) - 0.3));
    }
}

// Each cell averages its two earlier neighbours with some noise, so the fill must run in
// raster order.
void fillInterior(World& w) {
    for (int i = 1; i < w.terrainSize; ++i) {
        for (int j = 1; j < w.terrainSize; ++j) {
            double a = w.terrainGrid[i - 1][j].height;
            double b = w.terrainGrid[i][j - 1].height;
            int r1 = draw(40);
            int r2 = draw(20);
            w.terrainGrid[i][j].height =
                float(((a + b - 0.5 + 0.025 * r1) * 0.5 - 0.25) + 0.025 * r2);
        }
    }
}

void sinkRing(World& w) {
    int last = w.terrainSize - 1;
    for (int k = 0; k < w.terrainSize; ++k) {
        w.terrainGrid[k][0].height = -10.0f;
        w.terrainGrid[k][last].height = -10.0f;
        w.terrainGrid[0][k].height = -10.0f;
        w.terrainGrid[last][k].height = -10.0f;
    }
}

// A land cell takes one draw more than a sand cell: the draw that dims its green.
void colourCells(World& w) {
    for (int i = 0; i < w.terrainSize; ++i) {
        for (int j = 0; j < w.terrainSize; ++j) {
            TerrainCell& c = w.terrainGrid[i][j];
            int thresholdDraw = draw(40);
            int greenDraw = terrainIsLand(c.height, thresholdDraw) ? draw(20) : 0;
            c.color = terrainColor(c.height, thresholdDraw, greenDraw);
            c.phase = float(draw(500));
        }
    }
}

void blackenRing(World& w) {
    int last = w.terrainSize - 1;
    const Rgb black = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < w.terrainSize; ++k) {
        w.terrainGrid[k][0].color = black;
        w.terrainGrid[k][last].color = black;
        w.terrainGrid[0][k].color = black;
        w.terrainGrid[last][k].color = black;
    }
}

// Differences per grid step, not per world unit; the last row and column see the zero heights
// just past the range in use.
void computeNormals(World& w) {
    for (int i = 1; i < w.terrainSize; ++i) {
        for (int j = 1; j < w.terrainSize; ++j) {
            float h = w.terrainGrid[i][j].height;
            float dx = w.terrainGrid[i + 1][j].height - h;
            float dz = w.terrainGrid[i][j + 1].height - h;
            const Vec3 along = {0.0f, dz, 1.0f};
            const Vec3 across = {1.0f, dx, 0.0f};
            crossNormalized(along, across, w.terrainGrid[i][j].normal);
        }
    }
}

} // namespace

// A random threshold per cell (0.40 to 0.79) makes the shore line ragged.
bool terrainIsLand(float height, int thresholdDraw) {
    return double(height) > thresholdDraw * 0.01 + 0.4;
}

Rgb terrainColor(float height, int thresholdDraw, int greenDraw) {
    double h = height;
    double r;
    double g;
    double b;
    if (terrainIsLand(height, thresholdDraw)) {
        r = h / 30.0;
        g = h * 0.25 - greenDraw * 0.01;
        b = h * 0.02;
    } else {
        // Pale sand at 0, an eighth darker per unit of depth; the ring at -10 comes out black.
        double depth = std::fabs(h * 0.125);
        r = 1.0 - depth;
        g = 0.95 - depth;
        b = 0.6 - depth;
    }
    return Rgb{clampUnit(r), clampUnit(g), clampUnit(b)};
}

void generateTerrain() {
    World& w = world;
    seedCorner(w);
    walkEdges(w);
    fillInterior(w);
    sinkRing(w);
    colourCells(w);
    blackenRing(w);
    computeNormals(w);
}
