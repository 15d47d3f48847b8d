#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gl_context.h"

TEST(GlContext, OpensOnLlvmpipe) {
    ensureGlContext();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    auto p = readPixel(10, 10);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(glErrorNow(), 0u);
}
