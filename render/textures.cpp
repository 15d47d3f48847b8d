// Turns the bitmap files into GL texture objects and binds them.
#include "render/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/bitmap.h"
#include "world/variant.h"
#include "world/world.h"

void loadTexture(TextureSlot slot, const char* path, TextureLoadMode mode) {
    (void)slot;
    (void)path;
    (void)mode;
}

void loadWorldTextures() {
    loadTexture(SkyReflection, skyReflectionFile, Reflection);
    loadTexture(Seabed, "dno2.bmp", Mipmapped);
    loadTexture(Sail, "zagiel.bmp", Mipmapped);
    loadTexture(Wood, "drewno.bmp", Mipmapped);
    loadTexture(SkyDome, skyDomeFile, Mipmapped);
}

void bindSphereMapped(TextureSlot slot) {
    (void)slot;
}

void bindObjectLinear(TextureSlot slot) {
    (void)slot;
}

void disableTexturing() {}
