// The one World: every record, tunable, constant table and array of the running scene.
// Plain data with static storage; no GL here. Everyone reads and writes `world` directly.
#pragma once

#include <cstdint>

#include "math/vec3.h"

constexpr int gridCapacity = 301;  // cells per side of both grid arrays
constexpr int boatCapacity = 100;  // room in boats
constexpr int shellCapacity = 101; // room in shells
constexpr int treeCapacity = 100;  // room in trees
constexpr int keyStateSize = 512;  // 0..255 special keys, 256..511 ordinary keys
constexpr int textureSlotCount = 5;

// keyState entries that the tick reads: GLUT's arrow codes and 256 + the upper-case letter.
constexpr int keyLeft = 100;
constexpr int keyUp = 101;
constexpr int keyRight = 102;
constexpr int keyDown = 103;
constexpr int keyGunYawDown = 256 + 'C';   // 323
constexpr int keyGunPitchDown = 256 + 'S'; // 339
constexpr int keyGunPitchUp = 256 + 'X';   // 344
constexpr int keyGunYawUp = 256 + 'Z';     // 346

enum BoatKind : int32_t {
    Sailboat = 0,
    Motorboat = 1,
};

struct KindParams {
    float maxSpeed; // grid cells per tick; clamps speed
    float turnStep; // degrees per tick per tick while LEFT or RIGHT is held
    float maxTurn;  // degrees per tick; clamps turnRate
};

inline constexpr KindParams kindParams[2] = {
    {1.0f, 0.4f, 3.0f}, // Sailboat
    {2.0f, 0.8f, 4.0f}, // Motorboat
};

struct WaterCell {
    float height;   // height units, 0 at rest; stepWater, clearWaterEdges, boat push, splash
    float velocity; // height units per tick; the same writers as height
    float shade;    // colour factor, 1 plain; stepWater resets, the boats' shadow stamp darkens
    Vec3 normal;    // unit, pointing up; computeWaterNormals
};

struct Rgb {
    float r;
    float g;
    float b;
};

struct TerrainCell {
    float height; // world units, used as world y directly; generateTerrain
    Vec3 normal;  // unit, or zero where none is computed; generateTerrain
    Rgb color;    // each 0..1; generateTerrain
    float phase;  // whole number 0..499 held as a float, shimmer phase; generateTerrain
};

struct Boat {
    int32_t kind;    // BoatKind; world build, Q key
    float x;         // grid cells along the first grid index; world build, tick
    float y;         // height units; world build, tick
    float vy;        // height units per tick; world build, tick, shell hits
    float z;         // grid cells along the second grid index; world build, tick
    float vx;        // grid cells per tick of drift; tick, shell hits (world build keeps it)
    float vz;        // as vx, along z
    float speed;     // grid cells per tick forward; world build, tick
    float heading;   // degrees; moves along (-sin, -cos) in (x, z); world build, tick
    float turnRate;  // degrees per tick; world build, tick
    float scale;     // size factor; world build, E and R keys
    float roll;      // degrees of heel, -180..180; world build, tick
    float rollRate;  // degrees per tick; world build, tick, shell hits
    float boomAngle; // whole degrees; world build, tick
    float propAngle; // degrees, unwrapped; world build, tick
    float gunYaw;    // degrees relative to heading, 180 forward; world build, keys C and Z
    float gunPitch;  // degrees from the vertical, 0..90; world build, keys S and X
};

struct Shell {
    float x;        // grid cells; fireShell, stepShells
    float y;        // height units; fireShell, stepShells
    float z;        // grid cells; fireShell, stepShells
    float vx;       // grid cells per tick; fireShell, stepShells
    float vy;       // height units per tick; fireShell, stepShells
    float vz;       // grid cells per tick; fireShell, stepShells
    float radius;   // 0.08 from launch on; fireShell
    float spin;     // degrees about the drawn x axis; stepShells (a launch keeps it)
    int16_t active; // 1 in flight, 0 free; fireShell, stepShells, world build
    int32_t owner;  // index in boats of the boat that fired it; fireShell
};

struct Tree {
    float x;     // world units from the terrain's first corner: index * terrainSpacing; world build
    float y;     // world height of the foot; world build
    float z;     // as x, along z
    float scale; // 0.50..1.49; world build
    float tiltX; // whole degrees -20..19; world build
    float tiltZ; // whole degrees -20..19; world build
};

// Shared light constants: the sun is light 0 and the sphere drawn at its place.
inline constexpr float sunPosition[4] = {20.0f, 20.0f, -130.0f, 1.0f};
inline constexpr float sunDirection[3] = {-0.15f, -0.1f, 1.0f};

struct World {
    // Tunables: fixed for the run; the world build assigns the last three again, to the same
    // values.
    int32_t shellSlots = 20;       // shell slots in use
    int32_t boatCount = 10;        // boats in use
    int32_t treeCount = 50;        // trees in use
    int32_t floorLevel = -3;       // world y of the sea floor, and the terrain's base height
    int32_t ceilingLevel = 30;     // world y a boat bounces down from
    int32_t waterSize = 150;       // water points per side in use
    float waterSpacing = 0.35f;    // world units between water points
    float heightScale = 1.5f;      // height units per world unit
    int32_t terrainSize = 150;     // terrain points per side in use
    float terrainSpacing = 0.95f;  // world units between terrain points
    float markerStep = 25.0f;      // water cells between border markers
    float compassBase = 90.0f;     // degrees of the compass's fixed needle
    float velocityDamping = 0.98f; // per tick on every water velocity; world build
    float couplingDivisor = 50.0f; // divisor of neighbour height differences; world build
    float heightDamping = 0.96f;   // per tick on every water height; world build

    // Derived scalars, world units; world build step 1.
    float halfWaterX;
    float halfWaterZ;
    float halfTerrainX;
    float halfTerrainZ;

    // Scalar state.
    int32_t frameCount;   // ticks since start, never reset; stepSimulation
    int32_t cameraMode;   // 0..8; keys 1 to 9
    int32_t selectedBoat; // the steered boat; always 0
    int32_t showNormals;  // 1 draws the normals overlay; W key, world build (0)
    uint32_t worldSeed;   // the generator's seed of the last world build; seedGenerator

    // Grids, indexed [first][second], the second fastest in memory. Cells past the range in use
    // stay zero: the water and boat steps read index waterSize and rely on it.
    WaterCell waterGrid[gridCapacity][gridCapacity];     // the tick, boats, shells, world build
    TerrainCell terrainGrid[gridCapacity][gridCapacity]; // generateTerrain

    Boat boats[boatCapacity];    // the first boatCount in use
    Shell shells[shellCapacity]; // the first shellSlots in use
    Tree trees[treeCapacity];    // the first treeCount in use

    uint8_t keyState[keyStateSize]; // 1 while held; keyboard callbacks write, the tick reads

    uint32_t textureIds[textureSlotCount]; // GL texture names per TextureSlot; loadTexture
    uint32_t treeList;                     // GL display list of the tree model; buildTreeList
};

extern World world;

// Puts every member back to its program-start value (tunables set, everything else zero).
// Touches no GL object: names in textureIds and treeList are simply forgotten.
void resetWorld();
