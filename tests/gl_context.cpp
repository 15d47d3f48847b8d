// A freeglut window on llvmpipe for the GL tests.
#include "gl_context.h"

#include <GL/freeglut.h>
#include <cstdint>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "app/glut_window.h"

namespace {
bool opened = false;
}

void ensureGlContext() {
    if (!opened) {
        // Without a display nothing after this can run: the test program ends here with the
        // reason, as glutInit would without one, rather than failing into a null context.
        if (std::getenv("DISPLAY") == nullptr) {
            std::fprintf(stderr, "GL tests need a display (tools/test.sh starts a virtual one)\n");
            std::exit(1);
        }
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        // Mesa unloads its software driver at exit before the leak checker runs, which leaves
        // the driver's own never-freed allocations without names to suppress them by. Keeping
        // the library loaded for good lets tests/lsan.supp name it. CTest preloads it in the
        // sanitizer build; this covers a GL test run by hand there.
        for (const char* driver :
             {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
            if (dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) {
                break;
            }
        }
        int argc = 1;
        char name[] = "selvane-gl-test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(600, 400);
        glutInitWindowPosition(100, 100);
        glutCreateWindow(name);
        glutDisplayFunc([] {});
        glutMainLoopEvent();
        opened = true;
    }
    ASSERT_NE(glRendererName().find("llvmpipe"), std::string::npos)
        << "renderer is " << glRendererName();
    onReshape(600, 400);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
}

std::string glRendererName() {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::array<uint8_t, 4> readPixel(int x, int y) {
    std::array<uint8_t, 4> p{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

std::vector<uint8_t> readFrame(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int glInteger(unsigned name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

unsigned glErrorNow() {
    GLenum first = glGetError();
    while (glGetError() != GL_NO_ERROR) {
    }
    return first;
}

StackDepths stackDepths() {
    StackDepths d{};
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.projection);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d.attrib);
    return d;
}

std::string stateDisciplineViolations() {
    std::string bad;
    auto mustBeOff = [&](GLenum cap, const char* name) {
        if (glIsEnabled(cap)) {
            bad += std::string(name) + " on; ";
        }
    };
    mustBeOff(GL_CULL_FACE, "GL_CULL_FACE");
    mustBeOff(GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL");
    mustBeOff(GL_BLEND, "GL_BLEND");
    mustBeOff(GL_CLIP_PLANE0, "GL_CLIP_PLANE0");
    mustBeOff(GL_CLIP_PLANE1, "GL_CLIP_PLANE1");
    mustBeOff(GL_TEXTURE_2D, "GL_TEXTURE_2D");
    mustBeOff(GL_TEXTURE_GEN_S, "GL_TEXTURE_GEN_S");
    mustBeOff(GL_TEXTURE_GEN_T, "GL_TEXTURE_GEN_T");
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    if (!depthWrites) {
        bad += "depth writes off; ";
    }
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (envMode != GL_MODULATE) {
        bad += "texture environment not GL_MODULATE; ";
    }
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    if (matrixMode != GL_MODELVIEW) {
        bad += "matrix mode not GL_MODELVIEW; ";
    }
    return bad;
}
