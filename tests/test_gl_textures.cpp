// Texture slots against a real GL context: what each load leaves in GL, reloads, bind helpers,
// and how an unusable image ends the program. Runs in the build folder, beside the images.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bmp_file.h"
#include "gl_context.h"
#include "render/bitmap.h"
#include "render/textures.h"
#include "world/world.h"

namespace {

GLint texParameter(GLenum name) {
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
}

GLint levelParameter(GLenum name) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
    return v;
}

// Width and height as the file's own header gives them.
std::pair<int, int> fileSize(const char* path) {
    BitmapInfo info;
    auto pixels = loadBitmap(path, info);
    EXPECT_TRUE(pixels) << path;
    BitmapHeader h = decodeBitmapHeader(info);
    return {h.width, int(bitmapRows(h))};
}

// A 24-bit file of width x height pixels; pixel (x, y) of the picture, y counted from the
// bottom, is (x * 40, y * 60, 200) in RGB. Stored top-down when topDown is set.
void writeSmallBitmap(const std::string& path, int width, int height, bool topDown,
                      uint16_t bitCount = 24) {
    int rowBytes = int(rgbRowBytes(width));
    std::vector<uint8_t> data(size_t(rowBytes) * height, 0xAB);
    for (int r = 0; r < height; ++r) {
        int y = topDown ? height - 1 - r : r;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &data[size_t(r) * rowBytes + 3 * x];
            p[0] = 200;
            p[1] = uint8_t(y * 60);
            p[2] = uint8_t(x * 40);
        }
    }
    Bmp b;
    b.width = width;
    b.height = topDown ? -height : height;
    b.bitCount = bitCount;
    b.pixels = std::move(data);
    writeFile(path, encode(b));
}

// The level-0 image of the bound texture as tightly packed RGB, sized from GL's own report.
std::vector<uint8_t> boundImage() {
    std::vector<uint8_t> rgb(size_t(levelParameter(GL_TEXTURE_WIDTH)) *
                             size_t(levelParameter(GL_TEXTURE_HEIGHT)) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Texture names alive from 1 to well past any name a test here makes.
int liveTextures() {
    int live = 0;
    for (GLuint id = 1; id <= 4096; ++id) {
        live += glIsTexture(id) ? 1 : 0;
    }
    return live;
}

// Puts back what a load leaves behind, as the world build does once all slots are loaded.
void settle() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

TEST(GlContext, OpensOnLlvmpipe) {
    ensureGlContext();
    EXPECT_NE(glRendererName().find("llvmpipe"), std::string::npos);
    EXPECT_EQ(glErrorNow(), 0u);
}

TEST(GlTextures, EachSlotIsATextureOfItsFileSizeWithItsModesFilter) {
    ensureGlContext();
    struct Case {
        TextureSlot slot;
        const char* file;
        TextureLoadMode mode;
        GLint minFilter;
    };
    const Case cases[] = {
        {SkyReflection, "niebo1.bmp", Reflection, GL_LINEAR},
        {Seabed, "dno2.bmp", Mipmapped, GL_LINEAR_MIPMAP_LINEAR},
        {Sail, "zagiel.bmp", Mipmapped, GL_LINEAR_MIPMAP_LINEAR},
        {Wood, "drewno.bmp", Mipmapped, GL_LINEAR_MIPMAP_LINEAR},
        {SkyDome, "niebo1nrm.bmp", Mipmapped, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        loadTexture(c.slot, c.file, c.mode);
        GLuint id = world.textureIds[c.slot];
        ASSERT_TRUE(glIsTexture(id));
        EXPECT_EQ(GLuint(glInteger(GL_TEXTURE_BINDING_2D)), id);
        auto [width, height] = fileSize(c.file);
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), width);
        EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), height);
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 4);
        if (c.mode == Reflection) {
            GLint env = 0, genS = 0, genT = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &genS);
            glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &genT);
            EXPECT_EQ(env, GL_DECAL);
            EXPECT_EQ(genS, GL_SPHERE_MAP);
            EXPECT_EQ(genT, GL_SPHERE_MAP);
        }
        EXPECT_EQ(glErrorNow(), 0u);
        settle();
    }
}

TEST(GlTextures, PaddedAndTopDownFilesUploadTheirPicture) {
    ensureGlContext();
    // Width 2 gives rows of 6 bytes padded to 8: an upload that ignored the padding would shear
    // the picture. The sizes are powers of two, so the mipmap build keeps level 0 as loaded.
    const int width = 2, height = 4;
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        std::string path = ::testing::TempDir() + "selvane-padded.bmp";
        writeSmallBitmap(path, width, height, topDown);
        loadTexture(Sail, path.c_str(), Mipmapped);
        ASSERT_EQ(levelParameter(GL_TEXTURE_WIDTH), width);
        ASSERT_EQ(levelParameter(GL_TEXTURE_HEIGHT), height);
        std::vector<uint8_t> rgb = boundImage();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                EXPECT_EQ(p[0], x * 40) << x << "," << y;
                EXPECT_EQ(p[1], y * 60) << x << "," << y;
                EXPECT_EQ(p[2], 200) << x << "," << y;
            }
        }
        settle();
        std::remove(path.c_str());
    }
}

TEST(GlTextures, EightBitFileLoadsBlackOfItsSize) {
    ensureGlContext();
    std::string path = ::testing::TempDir() + "selvane-8bit.bmp";
    writeSmallBitmap(path, 8, 4, false, 8);
    ::testing::internal::CaptureStdout();
    loadTexture(Wood, path.c_str(), Mipmapped);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), 4);
    std::vector<uint8_t> rgb = boundImage();
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), std::ptrdiff_t(rgb.size()));
    settle();
    std::remove(path.c_str());
}

// A reload uploads every slot afresh and frees the textures it replaces. Which names the driver
// hands out is its own affair (some give a deleted name back at once), so the check is on what
// the names hold and on how many stay alive, not on the names themselves.
TEST(GlTextures, ReloadUploadsEverySlotAndFreesThePreviousTextures) {
    ensureGlContext();
    loadWorldTextures();
    settle();
    const std::vector<GLuint> before(world.textureIds, world.textureIds + textureSlotCount);
    std::vector<std::vector<uint8_t>> images;
    for (GLuint id : before) {
        glBindTexture(GL_TEXTURE_2D, id);
        images.push_back(boundImage());
    }
    settle();
    const int liveBefore = liveTextures();

    loadWorldTextures();
    EXPECT_EQ(GLuint(glInteger(GL_TEXTURE_BINDING_2D)), world.textureIds[SkyDome])
        << "the last slot loaded stays bound";
    settle();
    const std::vector<GLuint> now(world.textureIds, world.textureIds + textureSlotCount);
    for (int slot = 0; slot < textureSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        ASSERT_TRUE(glIsTexture(now[slot]));
        EXPECT_EQ(std::count(now.begin(), now.end(), now[slot]), 1) << "slots share a texture";
        glBindTexture(GL_TEXTURE_2D, now[slot]);
        EXPECT_EQ(boundImage(), images[slot]) << "the reloaded texture holds another picture";
    }
    settle();
    for (GLuint old : before) {
        if (std::find(now.begin(), now.end(), old) == now.end()) {
            EXPECT_FALSE(glIsTexture(old)) << "texture " << old << " of the first load is alive";
        }
    }
    EXPECT_EQ(liveTextures(), liveBefore);
    EXPECT_EQ(glErrorNow(), 0u);
}

TEST(GlTextures, BindHelpersSetTheirStateAndDisableClearsIt) {
    ensureGlContext();
    loadWorldTextures();
    settle();
    ASSERT_EQ(stateDisciplineViolations(), "");
    StackDepths depths = stackDepths();
    auto genMode = [](GLenum coord) {
        GLint v = 0;
        glGetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &v);
        return v;
    };

    bindSphereMapped(SkyReflection);
    EXPECT_EQ(GLuint(glInteger(GL_TEXTURE_BINDING_2D)), world.textureIds[SkyReflection]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_EQ(genMode(GL_S), GL_SPHERE_MAP);
    EXPECT_EQ(genMode(GL_T), GL_SPHERE_MAP);
    disableTexturing();
    EXPECT_EQ(stateDisciplineViolations(), "");

    bindObjectLinear(Seabed);
    EXPECT_EQ(GLuint(glInteger(GL_TEXTURE_BINDING_2D)), world.textureIds[Seabed]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_EQ(genMode(GL_S), GL_OBJECT_LINEAR);
    EXPECT_EQ(genMode(GL_T), GL_OBJECT_LINEAR);
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_MODULATE);
    disableTexturing();
    EXPECT_EQ(stateDisciplineViolations(), "");
    EXPECT_EQ(stackDepths(), depths);
    EXPECT_EQ(glErrorNow(), 0u);
}

// An image that cannot be used ends the program with status 2: a failure, never success.
// These die before any GL call, so the child needs no context.
TEST(GlTexturesDeathTest, UnusableImageEndsTheProgramWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string notBitmap = ::testing::TempDir() + "selvane-not-bitmap.bmp";
    std::ofstream(notBitmap, std::ios::binary) << "PK this is not a bitmap at all";
    std::string truncated = ::testing::TempDir() + "selvane-truncated.bmp";
    writeSmallBitmap(truncated, 4, 4, false);
    std::filesystem::resize_file(truncated, 60);
    struct Case {
        std::string path;
        const char* stderrLine;
    };
    const Case cases[] = {
        {"no-such-image.bmp", "cannot open \"no-such-image.bmp\": No such file or directory"},
        {notBitmap, "cannot load .*not a bitmap"},
        {truncated, "cannot load .*ends before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EXIT(loadTexture(Seabed, c.path.c_str(), Mipmapped), ::testing::ExitedWithCode(2),
                    c.stderrLine);
    }
    std::remove(notBitmap.c_str());
    std::remove(truncated.c_str());
}
