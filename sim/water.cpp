// Advances the water grid in place: ripples, neighbour coupling, the flat border, the normals.
// No GL here.
#include "sim/water.h"

#include <cstdlib>

#include "math/vec3.h"
#include "world/world.h"

void stepWater() {
    World& w = world;
    const int n = w.waterSize;
    const float divisor = w.couplingDivisor;
    const float velocityDamping = w.velocityDamping;
    const float heightDamping = w.heightDamping;
    // One grid, updated in place: the left and upper neighbours already hold this tick's values.
    for (int r = 1; r <= n - 2; ++r) {
        for (int c = 1; c <= n - 2; ++c) {
            WaterCell& cell = w.waterGrid[r][c];
            const float h = cell.height;
            float v = cell.velocity;
            if (std::abs(h) <= 0.05f && std::abs(v) <= 0.02f) {
                if (std::rand() % 100 == 0) {
                    v = v + 0.125f * float(std::rand() % 2) - 0.0625f;
                }
            }
            cell.shade = 1.0f;
            v += (w.waterGrid[r][c + 1].height - h) / divisor;
            v += (w.waterGrid[r][c - 1].height - h) / divisor;
            v += (w.waterGrid[r + 1][c].height - h) / divisor;
            v += (w.waterGrid[r - 1][c].height - h) / divisor;
            cell.height = (h + v) * heightDamping;
            cell.velocity = v * velocityDamping;
        }
    }
}

void clearWaterEdges() {
    World& w = world;
    const int n = w.waterSize;
    for (int k = 0; k < n; ++k) {
        for (int e = 0; e < 3; ++e) {
            WaterCell* cells[4] = {&w.waterGrid[k][e], &w.waterGrid[k][n - 1 - e],
                                   &w.waterGrid[e][k], &w.waterGrid[n - 1 - e][k]};
            for (WaterCell* cell : cells) {
                cell->height = 0.0f;
                cell->velocity = 0.0f;
            }
        }
    }
}

void computeWaterNormals() {
    World& w = world;
    const int n = w.waterSize;
    const float heightScale = w.heightScale;
    // The neighbour at index n is past the range in use and holds height 0.
    for (int r = 1; r <= n - 1; ++r) {
        for (int c = 1; c <= n - 1; ++c) {
            WaterCell& cell = w.waterGrid[r][c];
            const float dX = (w.waterGrid[r + 1][c].height - cell.height) / heightScale;
            const float dZ = (w.waterGrid[r][c + 1].height - cell.height) / heightScale;
            const Vec3 alongColumn = {0.0f, dZ, 1.0f};
            const Vec3 alongRow = {1.0f, dX, 0.0f};
            crossNormalized(alongColumn, alongRow, cell.normal);
        }
    }
}
