// Advances the water grid in place: ripples, neighbour coupling, the flat border, the normals.
// No GL here.
#include "sim/water.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/vec3.h"
#include "world/world.h"

namespace {

// Rows coupled side by side; see stepWater.
constexpr int rowsPerBand = 4;

// The neighbour coupling of one cell, from its velocity after the ripple: the four height
// differences added one at a time in a fixed order, then the height moved and both damped.
inline void coupleCell(World& w, int r, int c, float divisor, float velocityDamping,
                       float heightDamping) {
    WaterCell& cell = w.waterGrid[r][c];
    const float h = cell.height;
    float v = cell.velocity;
    v += (w.waterGrid[r][c + 1].height - h) / divisor;
    v += (w.waterGrid[r][c - 1].height - h) / divisor;
    v += (w.waterGrid[r + 1][c].height - h) / divisor;
    v += (w.waterGrid[r - 1][c].height - h) / divisor;
    cell.height = (h + v) * heightDamping;
    cell.velocity = v * velocityDamping;
}

} // namespace

void stepWater() {
    World& w = world;
    const int n = w.waterSize;
    const int last = n - 2;

    // Ripples and shade, row by row from the top left. Whether a cell is calm enough for a
    // ripple depends only on its own height and velocity from before the step, which no other
    // cell's update changes, so taking the draws in a pass of their own consumes the generator
    // in exactly the order of a cell-by-cell update.
    for (int r = 1; r <= last; ++r) {
        for (int c = 1; c <= last; ++c) {
            WaterCell& cell = w.waterGrid[r][c];
            if (std::abs(cell.height) <= 0.05f && std::abs(cell.velocity) <= 0.02f) {
                if (std::rand() % 100 == 0) {
                    cell.velocity = cell.velocity + 0.125f * float(std::rand() % 2) - 0.0625f;
                }
            }
            cell.shade = 1.0f;
        }
    }

    // Coupling, in place: a cell sees its left and upper neighbours already updated in this
    // step and its right and lower neighbours not yet. Each row is one long dependency chain,
    // so a band of rows is walked on a slant, every row one column behind the row above it:
    // each cell still finds its neighbours in exactly those states, and the chains of the
    // band's rows run side by side.
    const float divisor = w.couplingDivisor;
    const float velocityDamping = w.velocityDamping;
    const float heightDamping = w.heightDamping;
    for (int top = 1; top <= last; top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, last - top + 1);
        for (int front = 1; front <= last + rows - 1; ++front) {
            for (int k = 0; k < rows; ++k) {
                const int c = front - k;
                if (c >= 1 && c <= last) {
                    coupleCell(w, top + k, c, divisor, velocityDamping, heightDamping);
                }
            }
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
    // One row at a time through plain arrays, so the divisions and square roots of neighbouring
    // cells can run side by side. The arithmetic is crossNormalized((0, dZ, 1), (1, dX, 0))
    // written out term by term, so every normal is bit for bit the same.
    float dX[gridCapacity];
    float dZ[gridCapacity];
    float nx[gridCapacity];
    float ny[gridCapacity];
    float nz[gridCapacity];
    for (int r = 1; r <= n - 1; ++r) {
        // The neighbour at index n is past the range in use and holds height 0.
        for (int c = 1; c <= n - 1; ++c) {
            const float h = w.waterGrid[r][c].height;
            dX[c] = (w.waterGrid[r + 1][c].height - h) / heightScale;
            dZ[c] = (w.waterGrid[r][c + 1].height - h) / heightScale;
        }
        for (int c = 1; c <= n - 1; ++c) {
            // (0, dZ, 1) x (1, dX, 0).
            const float cx = dZ[c] * 0.0f - dX[c] * 1.0f;
            const float cy = 1.0f * 1.0f - 0.0f * 0.0f;
            const float cz = 0.0f * dX[c] - 1.0f * dZ[c];
            double length = std::sqrt(double(cx) * cx + double(cy) * cy + double(cz) * cz);
            if (length == 0.0) {
                length = 1.0;
            }
            nx[c] = float(cx / length);
            ny[c] = float(cy / length);
            nz[c] = float(cz / length);
        }
        for (int c = 1; c <= n - 1; ++c) {
            w.waterGrid[r][c].normal = {nx[c], ny[c], nz[c]};
        }
    }
}

void rippleWater(int row, int column) {
    World& w = world;
    const int last = w.waterSize - 2;
    if (row < 1 || row > last || column < 1 || column > last) {
        return;
    }
    // The splash of stepShells with |vy| 1 and the shells' radius 0.08.
    const float strength = 1.0f * 0.08f;
    WaterCell& cell = w.waterGrid[row][column];
    cell.velocity += strength * 20.0f;
    cell.height += strength * 60.0f;
}

const WaterCell* waterCellUnder(const World& w, float x, float z, int lowest) {
    const float low = float(lowest);
    const float high = float(w.waterSize);
    if (!(x >= low && x < high && z >= low && z < high)) {
        return nullptr;
    }
    return &w.waterGrid[int(std::floor(x))][int(std::floor(z))];
}

WaterCell* waterCellUnder(World& w, float x, float z, int lowest) {
    return const_cast<WaterCell*>(waterCellUnder(static_cast<const World&>(w), x, z, lowest));
}
