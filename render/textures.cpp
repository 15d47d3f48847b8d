// Turns the bitmap files into GL texture objects and binds them.
// Decoding stays in the bitmap reader; this file only keeps the slots and talks to GL.
#include "render/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/bitmap.h"
#include "render/image_lookup.h"
#include "world/variant.h"
#include "world/world.h"

namespace {

// The info block and the uploaded RGB pixels of each slot's last load.
BitmapInfo slotHeaders[textureSlotCount];
std::vector<uint8_t> slotPixels[textureSlotCount];

// A file that cannot be used is a failure of the run: status 2, never the 0 of success.
constexpr int unreadableImageStatus = 2;
constexpr int mipmapFailureStatus = 1;

const char* programName() {
    return program_invocation_short_name;
}

// Flushes stdout first so that text already buffered there, such as the conversion message in
// loadTexture, comes out before this stderr line.
void reportLine(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

// Needs a current GL context. Reads the file, converts it to RGB, records header and pixels in the
// slot, then uploads them under a new texture name stored in the World. An unusable file or a
// failed mipmap build ends the process here, so callers have no result to check.
void loadTexture(TextureSlot slot, const char* path, TextureLoadMode mode) {
    World& w = world;
    BitmapInfo info;
    ImageRead read = readImageFile(path, runningImageDataFolder(), info);
    std::optional<std::vector<uint8_t>>& raw = read.pixels;
    if (!raw) {
        if (read.status.error == BitmapError::CannotOpen) {
            printCannotOpenMessage();
        }
        // An absent image is reported under the path the caller asked for; other failures name the
        // path the read settled on.
        reportLine(imageAbsent(read.status)
                       ? missingImageLine(programName(), path, read)
                       : bitmapFailureLine(programName(), read.path.c_str(), read.status));
        std::exit(unreadableImageStatus);
    }
    // Messages from here on name the file that was read.
    const std::string& file = read.path;
    // Assigning releases the previous load's header and pixels of this slot.
    slotHeaders[slot] = std::move(info);
    std::optional<std::vector<uint8_t>> rgb = bitmapToRgb(slotHeaders[slot], *raw);
    // Empties read.pixels, which raw refers to, so the undecoded bytes are not held through the
    // upload.
    raw.reset();
    if (!rgb) {
        std::fputs("Could not convert bitmap to RGB!", stdout);
        slotHeaders[slot] = BitmapInfo{};
        slotPixels[slot] = std::vector<uint8_t>{};
        reportLine(std::string(programName()) + ": cannot convert \"" + file + "\" to RGB");
        std::exit(unreadableImageStatus);
    }
    slotPixels[slot] = std::move(*rgb);

    BitmapHeader h = decodeBitmapHeader(slotHeaders[slot]);
    // Only a warning: the RGB buffer exists, so the load carries on and the slot still gets a
    // texture.
    if (!bitmapConverts(h)) {
        reportLine(std::string(programName()) + ": \"" + file + "\" has " +
                   std::to_string(h.bitCount) + " bits per pixel and compression " +
                   std::to_string(h.compression) +
                   "; only uncompressed 24-bit images are read, so it loads black");
    }
    GLsizei width = h.width;
    GLsizei height = GLsizei(bitmapRows(h));

    // GL takes each row to start on a multiple of 4 bytes: at width 5 a row has 15 bytes of RGB
    // and the next begins at byte 16. The buffer from bitmapToRgb has to be laid out that way.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL never hands out the name 0, so 0 marks a slot with no texture yet. A reload deletes the
    // old object, which would otherwise stay allocated once its name is overwritten.
    if (w.textureIds[slot] != 0) {
        glDeleteTextures(1, &w.textureIds[slot]);
        w.textureIds[slot] = 0;
    }
    glGenTextures(1, &w.textureIds[slot]);
    glBindTexture(GL_TEXTURE_2D, w.textureIds[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mode == Mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // These settings belong to the GL context, not to the texture object, so they outlast this
    // load and affect later drawing until set again.
    if (mode == Reflection) {
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
    const uint8_t* pixels = slotPixels[slot].data();
    glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // Runs in every mode and respecifies level 0 too; only the Mipmapped filter samples the
    // smaller levels.
    GLint built =
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    if (built != 0) {
        reportLine(std::string(programName()) + ": cannot build the mipmaps of \"" + file +
                   "\": " + reinterpret_cast<const char*>(gluErrorString(GLenum(built))));
        std::exit(mipmapFailureStatus);
    }
}

// Run before applyFinalRenderState, which replaces the GL_DECAL left by the Reflection load.
void loadWorldTextures() {
    loadTexture(SkyReflection, skyReflectionFile, Reflection);
    loadTexture(Seabed, "dno2.bmp", Mipmapped);
    loadTexture(Sail, "zagiel.bmp", Mipmapped);
    loadTexture(Wood, "drewno.bmp", Mipmapped);
    loadTexture(SkyDome, skyDomeFile, Mipmapped);
}

// Turns coordinate generation on, so texture coordinates given with the vertices are ignored until
// disableTexturing.
void bindSphereMapped(TextureSlot slot) {
    const World& w = world;
    glBindTexture(GL_TEXTURE_2D, w.textureIds[slot]);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_2D);
}

// Sets the generation mode without enabling it: the dome and terrain supply their own coordinates.
// Generation left on by bindSphereMapped would override them, so call disableTexturing in between.
void bindObjectLinear(TextureSlot slot) {
    const World& w = world;
    glBindTexture(GL_TEXTURE_2D, w.textureIds[slot]);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_2D);
}

// Ends either kind of bind; the texture stays bound and the generation modes stay set.
void disableTexturing() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
}
