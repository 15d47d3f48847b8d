// Where the sound is heard from and which engines run: the listener of a view, its up at right
// angles to its forward, and the engine voices by kind, speed and distance.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/sound_scene.h"
#include "test_boat.h"
#include "world/world.h"

namespace {

// Checks how a camera view becomes a listener, and which boats are given the engine voices. The
// listener test passes hand-made views to listenerFrom and uses dot to confirm a unit up vector at
// right angles to forward. The engine tests place boats in the global world, call pickEngines with
// a listener position and read the array it fills, where voice 0 is boat 0's own and a boat of -1
// marks a voice with no engine.
float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A boat's world place on the water (height 0) from its grid place.
Vec3 onWater(float x, float z) {
    // Grid place 75 is the middle of the water: 75 * 0.35 - 26.25 = 0, and 85 gives 3.5. The
    // offset matches the half widths the tests put in the world.
    return {x * 0.35f - 26.25f, 0.0f, z * 0.35f - 26.25f};
}

} // namespace

TEST(SoundScene, TheListenerLooksFromTheEyeToTheTargetWithUpAtRightAngles) {
    struct Case {
        const char* name;
        CameraView view;
        Vec3 forward;
    };
    // The last two rows have no ordinary answer: looking straight down is parallel to the world's
    // up, and an eye on its target has no direction at all, so -z is expected there.
    const Case cases[] = {
        {"level, looking along -z", {{0, 1, 5}, {0, 1, 0}, false}, {0, 0, -1}},
        {"down from above", {{2, 8, 3}, {2, 0, 0}, false}, {0, -0.936329f, -0.351123f}},
        {"under water, up at the origin", {{10, -3, 17}, {0, 0, 0}, true}, {-0.5, 0.15f, -0.85f}},
        {"straight down", {{1, 9, 1}, {1, 0, 1}, false}, {0, -1, 0}},
        {"eye on the target", {{4, 4, 4}, {4, 4, 4}, false}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Listener l = listenerFrom(c.view);
        // The table's directions may be rounded: (-0.5, 0.15, -0.85) is (-10, 3, -17) / 20, about
        // 0.997 long, so it is normalized before comparing.
        Vec3 want = c.forward;
        normalize(want);
        EXPECT_NEAR(l.forward.x, want.x, 1e-4);
        EXPECT_NEAR(l.forward.y, want.y, 1e-4);
        EXPECT_NEAR(l.forward.z, want.z, 1e-4);
        EXPECT_NEAR(dot(l.up, l.up), 1.0f, 1e-4);
        EXPECT_NEAR(dot(l.up, l.forward), 0.0f, 1e-4);
        EXPECT_GE(l.up.y, 0.0f);
        EXPECT_EQ(l.position.x, c.view.eye.x);
        EXPECT_EQ(l.underwater, c.view.underwater);
    }
}

TEST(SoundScene, BoatZerosEngineRunsOnlyAsAMotorboatAndItsPitchFollowsItsSpeed) {
    resetWorld();
    world.halfWaterX = world.halfWaterZ = 26.25f;
    world.boatCount = 1;
    EngineVoice voices[engineVoiceCount];
    // The sailboat is given speed, so its silence comes from its kind and not from standing still.
    placeTestBoat(0, Sailboat, 75.0f, 75.0f).speed = 1.0f;
    pickEngines(world, {0, 1, 0}, voices);
    for (const EngineVoice& v : voices) {
        EXPECT_EQ(v.boat, -1);
        EXPECT_EQ(v.gain, 0.0f);
    }
    Boat& b = placeTestBoat(0, Motorboat, 75.0f, 75.0f);
    // Starting from zero with strict comparisons means that even at speed 0 the motorboat must
    // have some pitch and gain.
    float lastPitch = 0.0f;
    float lastGain = 0.0f;
    for (float speed : {0.0f, 0.5f, 1.0f, 2.0f}) {
        b.speed = speed;
        pickEngines(world, {0, 1, 0}, voices);
        ASSERT_EQ(voices[0].boat, 0);
        EXPECT_GT(voices[0].pitch, lastPitch) << speed;
        EXPECT_GT(voices[0].gain, lastGain) << speed;
        lastPitch = voices[0].pitch;
        lastGain = voices[0].gain;
    }
    EXPECT_NEAR(voices[0].pitch, 1.5f, 1e-6);
    // The speed is still 2 from the loop, so only the roll can bring the gain to 0.
    b.roll = 120.0f;
    pickEngines(world, {0, 1, 0}, voices);
    EXPECT_EQ(voices[0].gain, 0.0f) << "a capsized boat's engine is still";
}

TEST(SoundScene, TheNearestOtherMotorboatsWithinReachGetTheOtherVoicesNearestFirst) {
    resetWorld();
    world.halfWaterX = world.halfWaterZ = 26.25f;
    world.boatCount = 7;
    // A sailboat as boat 0 leaves voice 0 empty; it is not handed to another motorboat. The others
    // are numbered out of order of distance, so taking them by index would fail.
    placeTestBoat(0, Sailboat, 75.0f, 75.0f);
    // Grid x 75 is world x 0: distances from the listener at the origin, 0.35 a cell.
    placeTestBoat(1, Motorboat, 75.0f, 115.0f); // 14 away
    placeTestBoat(2, Motorboat, 75.0f, 85.0f);  // 3.5
    placeTestBoat(3, Sailboat, 75.0f, 76.0f);   // near, but no engine
    placeTestBoat(4, Motorboat, 75.0f, 5.0f);   // 24.5
    placeTestBoat(5, Motorboat, 95.0f, 75.0f);  // 7
    placeTestBoat(6, Motorboat, 0.0f, 0.0f);    // beyond reach
    EngineVoice voices[engineVoiceCount];
    pickEngines(world, {0, 0, 0}, voices);
    EXPECT_EQ(voices[0].boat, -1);
    EXPECT_EQ(voices[1].boat, 2);
    EXPECT_EQ(voices[2].boat, 5);
    EXPECT_EQ(voices[3].boat, 1);
    const Vec3 p = onWater(75.0f, 85.0f);
    EXPECT_NEAR(voices[1].place.z, p.z, 1e-4);
    // Boats 2 to 6 still lie in the array but are no longer counted. The same voices are passed
    // again, so pickEngines must also clear the ones it no longer fills.
    world.boatCount = 2;
    pickEngines(world, {0, 0, 0}, voices);
    EXPECT_EQ(voices[1].boat, 1);
    EXPECT_EQ(voices[2].boat, -1);
    EXPECT_EQ(voices[3].boat, -1);
}
