// The shells' sounds found by comparing the slots around ticks: a shot at the gun, one splash
// where a falling shell enters the water, a knock on a hit, nothing for a rebuild or a shell
// that sinks to the floor, and the World left exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "sim/shells.h"
#include "sim/tick.h"
#include "sound/shell_sounds.h"
#include "test_boat.h"
#include "world/world.h"

namespace {

class ShellSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        world.halfWaterX = world.halfWaterZ = 26.25f;
        world.boatCount = 2;
        placeTestBoat(0, Sailboat, 50.5f, 60.5f);
        placeTestBoat(1, Sailboat, 120.0f, 120.0f);
        watch = ShellWatch{};
        events = SoundEvents{};
    }
    // One tick of the shells with the looks the program takes around it; the events it made.
    int tick() {
        const int before = events.count;
        noteShots(watch, world, events);
        stepShells();
        noteShellFlight(watch, world, events);
        return events.count - before;
    }
    int count(SoundClip clip) const {
        int n = 0;
        for (int i = 0; i < events.count; ++i) {
            n += events.list[i].clip == clip ? 1 : 0;
        }
        return n;
    }
    ShellWatch watch;
    SoundEvents events;
};

} // namespace

TEST_F(ShellSounds, AShotStraightUpSoundsAtTheGunAndSplashesOnceWhereItFalls) {
    world.boats[0].gunPitch = 0.0f;
    fireSelectedBoatGun();
    int splashTick = -1;
    int ticks = 0;
    for (; world.shells[0].active == 1 && ticks < 1000; ++ticks) {
        const int before = count(SoundClip::Splash);
        tick();
        if (count(SoundClip::Splash) > before) {
            splashTick = ticks;
        }
    }
    ASSERT_GE(events.count, 1);
    EXPECT_EQ(events.list[0].clip, SoundClip::Shot);
    EXPECT_NEAR(events.list[0].place.x, 50.5f * 0.35f - 26.25f, 1e-4);
    EXPECT_NEAR(events.list[0].place.z, 60.5f * 0.35f - 26.25f, 1e-4);
    EXPECT_EQ(count(SoundClip::Shot), 1);
    EXPECT_EQ(count(SoundClip::Splash), 1);
    EXPECT_EQ(count(SoundClip::Knock), 0) << "a shell that sinks to the floor hits nothing";
    // Up at 1 a tick against a fall of 0.03 a tick per tick: back at the water after 67 ticks.
    EXPECT_NEAR(splashTick, 66, 2);
    const SoundEvent& splash = events.list[1];
    EXPECT_NEAR(splash.place.x, 50.5f * 0.35f - 26.25f, 1e-4);
    // Within the last step of its fall, about 1 height unit (0.67 world units), of the surface.
    EXPECT_GE(splash.place.y, 0.0f);
    EXPECT_LT(splash.place.y, 0.7f);
}

TEST_F(ShellSounds, AHitKnocksWhereTheShellStruck) {
    Boat& target = world.boats[1];
    target.x = 52.0f;
    target.z = 60.5f;
    fireShell(50.5f, 0.0f, 60.5f, 0.5f, 0.0f, 0.0f, 0);
    for (int t = 0; t < 5 && world.shells[0].active == 1; ++t) {
        tick();
    }
    EXPECT_EQ(world.shells[0].active, 0);
    EXPECT_EQ(count(SoundClip::Shot), 1);
    EXPECT_EQ(count(SoundClip::Knock), 1);
}

TEST_F(ShellSounds, ARebuildThatFreesTheSlotsMakesNoSoundAndANewShotInTheSameSlotDoes) {
    fireSelectedBoatGun();
    tick();
    world.shells[0].active = 0; // as a rebuild frees it, between ticks
    EXPECT_EQ(tick(), 0);
    fireSelectedBoatGun();
    tick();
    // A refill of a slot still marked in flight (the rebuild unseen) is a new shot too.
    world.boats[0].x = 30.0f;
    fireShell(30.0f, 0.0f, 60.5f, 0.0f, 1.0f, 0.0f, 0);
    world.shells[0] = world.shells[1];
    world.shells[1].active = 0;
    tick();
    EXPECT_EQ(count(SoundClip::Shot), 3);
}

TEST_F(ShellSounds, LookingChangesNothingInTheWorld) {
    fireSelectedBoatGun();
    for (int t = 0; t < 80; ++t) {
        noteShots(watch, world, events);
        stepSimulation();
        auto before = std::make_unique<World>(world);
        noteShellFlight(watch, world, events);
        noteShots(watch, world, events);
        ASSERT_EQ(std::memcmp(before.get(), &world, sizeof(World)), 0) << "tick " << t;
        events.count = 0;
    }
}
