/*
 * Wraps the GL function table so that making and deleting objects moves file-wide counters. The
 * constructor copies the current table, swaps in the counting functions and installs the result;
 * each of them forwards through s_next and then adjusts its counter. The counters are shared by
 * all instances, so only one may live at a time.
 */
#include "support/CountingGl.h"

namespace testsupport {

namespace {

platform::GlFunctions s_next;
long s_textures = 0;
long s_buffers = 0;
long s_framebuffers = 0;
long s_programs = 0;

void genTextures(GLsizei n, GLuint* names) {
    s_next.glGenTextures(n, names);
    s_textures += n;
}
void deleteTextures(GLsizei n, GLuint const* names) {
    s_next.glDeleteTextures(n, names);
    s_textures -= n;
}
void genBuffers(GLsizei n, GLuint* names) {
    s_next.glGenBuffers(n, names);
    s_buffers += n;
}
void deleteBuffers(GLsizei n, GLuint const* names) {
    s_next.glDeleteBuffers(n, names);
    s_buffers -= n;
}
void genFramebuffers(GLsizei n, GLuint* names) {
    s_next.glGenFramebuffers(n, names);
    s_framebuffers += n;
}
void deleteFramebuffers(GLsizei n, GLuint const* names) {
    s_next.glDeleteFramebuffers(n, names);
    s_framebuffers -= n;
}
GLuint createProgram() {
    GLuint const program = s_next.glCreateProgram();
    // A program name of 0 means creation failed, so it is not counted; deleteProgram leaves 0 out
    // likewise.
    s_programs += program != 0 ? 1 : 0;
    return program;
}
void deleteProgram(GLuint program) {
    s_next.glDeleteProgram(program);
    s_programs -= program != 0 ? 1 : 0;
}

}  // namespace

CountingGl::CountingGl() {
    // Must be taken before setGl, since the counting functions forward through this copy.
    s_next = platform::gl();
    s_textures = s_buffers = s_framebuffers = s_programs = 0;
    m_table = s_next;
    m_table.glGenTextures = genTextures;
    m_table.glDeleteTextures = deleteTextures;
    m_table.glGenBuffers = genBuffers;
    m_table.glDeleteBuffers = deleteBuffers;
    m_table.glGenFramebuffers = genFramebuffers;
    m_table.glDeleteFramebuffers = deleteFramebuffers;
    m_table.glCreateProgram = createProgram;
    m_table.glDeleteProgram = deleteProgram;
    platform::setGl(&m_table);
}

CountingGl::~CountingGl() {
    // Withdraws the pointer to m_table before the member is destroyed.
    platform::setGl(nullptr);
}

long CountingGl::textures() {
    return s_textures;
}
long CountingGl::buffers() {
    return s_buffers;
}
long CountingGl::framebuffers() {
    return s_framebuffers;
}
long CountingGl::programs() {
    return s_programs;
}

}  // namespace testsupport
