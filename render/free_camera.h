// The free camera that the mouse steers: an orbit round a target point over the sea, kept apart
// from the World's nine placements. Plain code; no GL here.
#pragma once

#include <cstdint>

#include "render/camera_placement.h"

struct World;

// Plain data, so that a test can reset it (freeCamera = FreeCamera{}).
struct FreeCamera {
    int32_t active; // 1 while the free camera shows the scene; key 0 and the mouse, keys 1 to 9
    Vec3 target;    // world units; the point the eye orbits and looks at; start, right-drag
    float yaw;      // degrees, -180..180: the eye stands along (sin, -, cos) of it from the target
    float pitch;    // degrees above the target's level, within +-freeCameraPitchLimit once dragged
    float distance; // world units from target to eye, freeCameraNearest..freeCameraFarthest
};

extern FreeCamera freeCamera;

constexpr float freeCameraDegreesPerPixel = 0.4f; // orbit speed of a left-drag
constexpr float freeCameraPitchLimit = 85.0f;     // degrees; short of looking straight up or down
constexpr float freeCameraNearest = 2.0f;         // world units from the target
constexpr float freeCameraZoomFactor = 1.2f;      // distance ratio of one wheel step
constexpr float freeCameraPanPerPixel = 0.0025f;  // target motion of a right-drag, per unit of
                                                  // distance and pixel

// The largest distance: far enough for the whole sea to fit in the 50-degree view whatever the
// angle, when the target is at its centre.
float freeCameraFarthest(const World& w);

// The orbit that puts the eye and target exactly where the view has them. Angles and distance
// are taken as they are, even beyond the limits, so taking over a view never moves it.
FreeCamera freeCameraFrom(const CameraView& view);

// A left-drag of dx, dy pixels (x to the right, y down the window): the eye swings round the
// target against the pointer, as if the scene were grabbed, and rises as the pointer moves down.
void orbitFreeCamera(FreeCamera& c, int dx, int dy);

// Wheel steps: positive comes closer, negative moves away, each by freeCameraZoomFactor.
void zoomFreeCamera(FreeCamera& c, int steps, const World& w);

// A right-drag: the target slides over the sea with the grabbed scene, along the view's
// horizontal right and forward directions, and stays inside the sea's square.
void panFreeCamera(FreeCamera& c, int dx, int dy, const World& w);

// Eye and target of the orbit; under water (the exponential fog) while the eye is below the
// mean water level, as for the circling camera of the nine.
CameraView freeCameraView(const FreeCamera& c);

// The view setCamera shows: the free camera while it is active, else w.cameraMode's placement.
CameraView activeCameraView(const World& w);

// Key 0, or a first drag or wheel step: takes over the view on screen, if the free camera is not
// already on. Keys 1 to 9 leave it.
void enterFreeCamera(const World& w);
void leaveFreeCamera();
