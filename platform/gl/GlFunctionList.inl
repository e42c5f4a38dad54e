// The OpenGL ES entry points of the function table, one GL_FUNCTION(return type, name,
// (parameters), (arguments)) line each. Included with GL_FUNCTION defined by the includer;
// no include guard on purpose.
//
// GL_CACHE_FUNCTION marks the entry points the engine's GL interface (midp::GLES, the state
// caches) offers: the engine calls those through it and never around it, so the caches stay
// in step with GL. An includer that does not tell the two apart leaves GL_CACHE_FUNCTION
// undefined and gets GL_FUNCTION for both.
#ifndef GL_CACHE_FUNCTION
#define GL_CACHE_FUNCTION GL_FUNCTION
#define GL_CACHE_FUNCTION_DEFAULTED
#endif

// In both OpenGL ES 1.1 and 2.0.
GL_CACHE_FUNCTION(void, glActiveTexture, (GLenum texture), (texture))
GL_CACHE_FUNCTION(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
GL_CACHE_FUNCTION(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
GL_CACHE_FUNCTION(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
GL_CACHE_FUNCTION(void, glBufferData,
                  (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
                  (target, size, data, usage))
GL_CACHE_FUNCTION(void, glBufferSubData,
                  (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
                  (target, offset, size, data))
GL_FUNCTION(void, glClear, (GLbitfield mask), (mask))
GL_FUNCTION(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
            (red, green, blue, alpha))
GL_FUNCTION(void, glClearDepthf, (GLfloat d), (d))
GL_FUNCTION(void, glClearStencil, (GLint s), (s))
GL_CACHE_FUNCTION(void, glColorMask,
                  (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),
                  (red, green, blue, alpha))
GL_CACHE_FUNCTION(void, glCompressedTexImage2D,
                  (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                   GLint border, GLsizei imageSize, const void* data),
                  (target, level, internalformat, width, height, border, imageSize, data))
GL_CACHE_FUNCTION(void, glCompressedTexSubImage2D,
                  (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                   GLsizei height, GLenum format, GLsizei imageSize, const void* data),
                  (target, level, xoffset, yoffset, width, height, format, imageSize, data))
GL_FUNCTION(void, glCopyTexImage2D,
            (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
             GLsizei height, GLint border),
            (target, level, internalformat, x, y, width, height, border))
GL_FUNCTION(void, glCopyTexSubImage2D,
            (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
             GLsizei width, GLsizei height),
            (target, level, xoffset, yoffset, x, y, width, height))
GL_CACHE_FUNCTION(void, glCullFace, (GLenum mode), (mode))
GL_CACHE_FUNCTION(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
GL_CACHE_FUNCTION(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
GL_FUNCTION(void, glDepthFunc, (GLenum func), (func))
GL_CACHE_FUNCTION(void, glDepthMask, (GLboolean flag), (flag))
GL_FUNCTION(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))
GL_CACHE_FUNCTION(void, glDisable, (GLenum cap), (cap))
GL_FUNCTION(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
GL_FUNCTION(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
            (mode, count, type, indices))
GL_CACHE_FUNCTION(void, glEnable, (GLenum cap), (cap))
GL_FUNCTION(void, glFinish, (), ())
GL_FUNCTION(void, glFlush, (), ())
GL_CACHE_FUNCTION(void, glFrontFace, (GLenum mode), (mode))
GL_CACHE_FUNCTION(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
GL_CACHE_FUNCTION(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
GL_FUNCTION(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))
GL_FUNCTION(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint* params),
            (target, pname, params))
GL_CACHE_FUNCTION(GLenum, glGetError, (), ())
GL_FUNCTION(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))
GL_CACHE_FUNCTION(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
GL_FUNCTION(const GLubyte*, glGetString, (GLenum name), (name))
GL_FUNCTION(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params),
            (target, pname, params))
GL_FUNCTION(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params),
            (target, pname, params))
GL_FUNCTION(void, glHint, (GLenum target, GLenum mode), (target, mode))
GL_FUNCTION(GLboolean, glIsBuffer, (GLuint buffer), (buffer))
GL_FUNCTION(GLboolean, glIsEnabled, (GLenum cap), (cap))
GL_FUNCTION(GLboolean, glIsTexture, (GLuint texture), (texture))
GL_FUNCTION(void, glLineWidth, (GLfloat width), (width))
GL_CACHE_FUNCTION(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
GL_CACHE_FUNCTION(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
GL_FUNCTION(void, glReadPixels,
            (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
             void* pixels),
            (x, y, width, height, format, type, pixels))
GL_FUNCTION(void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert))
GL_FUNCTION(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height),
            (x, y, width, height))
GL_FUNCTION(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
GL_FUNCTION(void, glStencilMask, (GLuint mask), (mask))
GL_FUNCTION(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
GL_CACHE_FUNCTION(void, glTexImage2D,
                  (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels),
                  (target, level, internalformat, width, height, border, format, type, pixels))
GL_FUNCTION(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param),
            (target, pname, param))
GL_FUNCTION(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params),
            (target, pname, params))
GL_FUNCTION(void, glTexParameteri, (GLenum target, GLenum pname, GLint param),
            (target, pname, param))
GL_FUNCTION(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params),
            (target, pname, params))
GL_CACHE_FUNCTION(void, glTexSubImage2D,
                  (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                   GLsizei height, GLenum format, GLenum type, const void* pixels),
                  (target, level, xoffset, yoffset, width, height, format, type, pixels))
GL_CACHE_FUNCTION(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
                  (x, y, width, height))

// OpenGL ES 2.0 only.
GL_FUNCTION(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
GL_FUNCTION(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name),
            (program, index, name))
GL_CACHE_FUNCTION(void, glBindFramebuffer, (GLenum target, GLuint framebuffer),
                  (target, framebuffer))
GL_CACHE_FUNCTION(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer),
                  (target, renderbuffer))
GL_FUNCTION(void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
            (red, green, blue, alpha))
GL_FUNCTION(void, glBlendEquation, (GLenum mode), (mode))
GL_FUNCTION(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))
GL_FUNCTION(void, glBlendFuncSeparate,
            (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
            (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
GL_CACHE_FUNCTION(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
GL_FUNCTION(void, glCompileShader, (GLuint shader), (shader))
GL_FUNCTION(GLuint, glCreateProgram, (), ())
GL_FUNCTION(GLuint, glCreateShader, (GLenum type), (type))
GL_CACHE_FUNCTION(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers),
                  (n, framebuffers))
GL_FUNCTION(void, glDeleteProgram, (GLuint program), (program))
GL_CACHE_FUNCTION(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers),
                  (n, renderbuffers))
GL_FUNCTION(void, glDeleteShader, (GLuint shader), (shader))
GL_FUNCTION(void, glDetachShader, (GLuint program, GLuint shader), (program, shader))
GL_CACHE_FUNCTION(void, glDisableVertexAttribArray, (GLuint index), (index))
GL_CACHE_FUNCTION(void, glEnableVertexAttribArray, (GLuint index), (index))
GL_CACHE_FUNCTION(void, glFramebufferRenderbuffer,
                  (GLenum target, GLenum attachment, GLenum renderbuffertarget,
                   GLuint renderbuffer),
                  (target, attachment, renderbuffertarget, renderbuffer))
GL_CACHE_FUNCTION(void, glFramebufferTexture2D,
                  (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
                  (target, attachment, textarget, texture, level))
GL_CACHE_FUNCTION(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
GL_CACHE_FUNCTION(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
GL_FUNCTION(void, glGenerateMipmap, (GLenum target), (target))
GL_FUNCTION(void, glGetActiveAttrib,
            (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
             GLenum* type, GLchar* name),
            (program, index, bufSize, length, size, type, name))
GL_FUNCTION(void, glGetActiveUniform,
            (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
             GLenum* type, GLchar* name),
            (program, index, bufSize, length, size, type, name))
GL_FUNCTION(void, glGetAttachedShaders,
            (GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders),
            (program, maxCount, count, shaders))
GL_FUNCTION(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))
GL_FUNCTION(void, glGetFramebufferAttachmentParameteriv,
            (GLenum target, GLenum attachment, GLenum pname, GLint* params),
            (target, attachment, pname, params))
GL_FUNCTION(void, glGetProgramInfoLog,
            (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
            (program, bufSize, length, infoLog))
GL_FUNCTION(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params),
            (program, pname, params))
GL_CACHE_FUNCTION(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params),
                  (target, pname, params))
GL_FUNCTION(void, glGetShaderInfoLog,
            (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
            (shader, bufSize, length, infoLog))
GL_FUNCTION(void, glGetShaderPrecisionFormat,
            (GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision),
            (shadertype, precisiontype, range, precision))
GL_FUNCTION(void, glGetShaderSource,
            (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source),
            (shader, bufSize, length, source))
GL_FUNCTION(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params),
            (shader, pname, params))
GL_FUNCTION(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))
GL_FUNCTION(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params),
            (program, location, params))
GL_FUNCTION(void, glGetUniformiv, (GLuint program, GLint location, GLint* params),
            (program, location, params))
GL_FUNCTION(void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void** pointer),
            (index, pname, pointer))
GL_FUNCTION(void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat* params),
            (index, pname, params))
GL_FUNCTION(void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint* params),
            (index, pname, params))
GL_FUNCTION(GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer))
GL_FUNCTION(GLboolean, glIsProgram, (GLuint program), (program))
GL_FUNCTION(GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer))
GL_FUNCTION(GLboolean, glIsShader, (GLuint shader), (shader))
GL_FUNCTION(void, glLinkProgram, (GLuint program), (program))
GL_FUNCTION(void, glReleaseShaderCompiler, (), ())
GL_CACHE_FUNCTION(void, glRenderbufferStorage,
                  (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
                  (target, internalformat, width, height))
GL_FUNCTION(void, glShaderBinary,
            (GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
             GLsizei length),
            (count, shaders, binaryFormat, binary, length))
GL_FUNCTION(void, glShaderSource,
            (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
            (shader, count, string, length))
GL_FUNCTION(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask),
            (face, func, ref, mask))
GL_FUNCTION(void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))
GL_FUNCTION(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass),
            (face, sfail, dpfail, dppass))
GL_CACHE_FUNCTION(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
GL_CACHE_FUNCTION(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value),
                  (location, count, value))
GL_CACHE_FUNCTION(void, glUniform1i, (GLint location, GLint v0), (location, v0))
GL_FUNCTION(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value),
            (location, count, value))
GL_CACHE_FUNCTION(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
GL_CACHE_FUNCTION(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value),
                  (location, count, value))
GL_FUNCTION(void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1))
GL_FUNCTION(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value),
            (location, count, value))
GL_CACHE_FUNCTION(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2),
                  (location, v0, v1, v2))
GL_CACHE_FUNCTION(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value),
                  (location, count, value))
GL_FUNCTION(void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2),
            (location, v0, v1, v2))
GL_FUNCTION(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value),
            (location, count, value))
GL_CACHE_FUNCTION(void, glUniform4f,
                  (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
                  (location, v0, v1, v2, v3))
GL_CACHE_FUNCTION(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value),
                  (location, count, value))
GL_FUNCTION(void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3),
            (location, v0, v1, v2, v3))
GL_FUNCTION(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value),
            (location, count, value))
GL_FUNCTION(void, glUniformMatrix2fv,
            (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
            (location, count, transpose, value))
GL_FUNCTION(void, glUniformMatrix3fv,
            (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
            (location, count, transpose, value))
GL_CACHE_FUNCTION(void, glUniformMatrix4fv,
                  (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                  (location, count, transpose, value))
GL_CACHE_FUNCTION(void, glUseProgram, (GLuint program), (program))
GL_FUNCTION(void, glValidateProgram, (GLuint program), (program))
GL_FUNCTION(void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x))
GL_FUNCTION(void, glVertexAttrib1fv, (GLuint index, const GLfloat* v), (index, v))
GL_FUNCTION(void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y))
GL_FUNCTION(void, glVertexAttrib2fv, (GLuint index, const GLfloat* v), (index, v))
GL_FUNCTION(void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z),
            (index, x, y, z))
GL_FUNCTION(void, glVertexAttrib3fv, (GLuint index, const GLfloat* v), (index, v))
GL_FUNCTION(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w),
            (index, x, y, z, w))
GL_FUNCTION(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v))
GL_FUNCTION(void, glVertexAttribPointer,
            (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
             const void* pointer),
            (index, size, type, normalized, stride, pointer))

// OpenGL ES 1.1 only (fixed function).
GL_CACHE_FUNCTION(void, glAlphaFunc, (GLenum func, GLfloat ref), (func, ref))
GL_FUNCTION(void, glAlphaFuncx, (GLenum func, GLfixed ref), (func, ref))
GL_FUNCTION(void, glClearColorx, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha),
            (red, green, blue, alpha))
GL_FUNCTION(void, glClearDepthx, (GLfixed depth), (depth))
GL_CACHE_FUNCTION(void, glClientActiveTexture, (GLenum texture), (texture))
GL_FUNCTION(void, glClipPlanef, (GLenum p, const GLfloat* eqn), (p, eqn))
GL_FUNCTION(void, glClipPlanex, (GLenum plane, const GLfixed* equation), (plane, equation))
GL_FUNCTION(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
            (red, green, blue, alpha))
GL_FUNCTION(void, glColor4ub, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha),
            (red, green, blue, alpha))
GL_FUNCTION(void, glColor4x, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha),
            (red, green, blue, alpha))
GL_FUNCTION(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),
            (size, type, stride, pointer))
GL_FUNCTION(void, glDepthRangex, (GLfixed n, GLfixed f), (n, f))
GL_CACHE_FUNCTION(void, glDisableClientState, (GLenum array), (array))
GL_CACHE_FUNCTION(void, glEnableClientState, (GLenum array), (array))
GL_FUNCTION(void, glFogf, (GLenum pname, GLfloat param), (pname, param))
GL_FUNCTION(void, glFogfv, (GLenum pname, const GLfloat* params), (pname, params))
GL_FUNCTION(void, glFogx, (GLenum pname, GLfixed param), (pname, param))
GL_FUNCTION(void, glFogxv, (GLenum pname, const GLfixed* param), (pname, param))
GL_FUNCTION(void, glFrustumf, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f),
            (l, r, b, t, n, f))
GL_FUNCTION(void, glFrustumx, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f),
            (l, r, b, t, n, f))
GL_FUNCTION(void, glGetClipPlanef, (GLenum plane, GLfloat* equation), (plane, equation))
GL_FUNCTION(void, glGetClipPlanex, (GLenum plane, GLfixed* equation), (plane, equation))
GL_FUNCTION(void, glGetFixedv, (GLenum pname, GLfixed* params), (pname, params))
GL_FUNCTION(void, glGetLightfv, (GLenum light, GLenum pname, GLfloat* params),
            (light, pname, params))
GL_FUNCTION(void, glGetLightxv, (GLenum light, GLenum pname, GLfixed* params),
            (light, pname, params))
GL_FUNCTION(void, glGetMaterialfv, (GLenum face, GLenum pname, GLfloat* params),
            (face, pname, params))
GL_FUNCTION(void, glGetMaterialxv, (GLenum face, GLenum pname, GLfixed* params),
            (face, pname, params))
GL_FUNCTION(void, glGetPointerv, (GLenum pname, void** params), (pname, params))
GL_FUNCTION(void, glGetTexEnvfv, (GLenum target, GLenum pname, GLfloat* params),
            (target, pname, params))
GL_FUNCTION(void, glGetTexEnviv, (GLenum target, GLenum pname, GLint* params),
            (target, pname, params))
GL_FUNCTION(void, glGetTexEnvxv, (GLenum target, GLenum pname, GLfixed* params),
            (target, pname, params))
GL_FUNCTION(void, glGetTexParameterxv, (GLenum target, GLenum pname, GLfixed* params),
            (target, pname, params))
GL_FUNCTION(void, glLightModelf, (GLenum pname, GLfloat param), (pname, param))
GL_FUNCTION(void, glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params))
GL_FUNCTION(void, glLightModelx, (GLenum pname, GLfixed param), (pname, param))
GL_FUNCTION(void, glLightModelxv, (GLenum pname, const GLfixed* param), (pname, param))
GL_FUNCTION(void, glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))
GL_FUNCTION(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params),
            (light, pname, params))
GL_FUNCTION(void, glLightx, (GLenum light, GLenum pname, GLfixed param), (light, pname, param))
GL_FUNCTION(void, glLightxv, (GLenum light, GLenum pname, const GLfixed* params),
            (light, pname, params))
GL_FUNCTION(void, glLineWidthx, (GLfixed width), (width))
GL_FUNCTION(void, glLoadIdentity, (), ())
GL_FUNCTION(void, glLoadMatrixf, (const GLfloat* m), (m))
GL_FUNCTION(void, glLoadMatrixx, (const GLfixed* m), (m))
GL_FUNCTION(void, glLogicOp, (GLenum opcode), (opcode))
GL_FUNCTION(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))
GL_FUNCTION(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params),
            (face, pname, params))
GL_FUNCTION(void, glMaterialx, (GLenum face, GLenum pname, GLfixed param), (face, pname, param))
GL_FUNCTION(void, glMaterialxv, (GLenum face, GLenum pname, const GLfixed* param),
            (face, pname, param))
GL_CACHE_FUNCTION(void, glMatrixMode, (GLenum mode), (mode))
GL_FUNCTION(void, glMultMatrixf, (const GLfloat* m), (m))
GL_FUNCTION(void, glMultMatrixx, (const GLfixed* m), (m))
GL_FUNCTION(void, glMultiTexCoord4f, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q),
            (target, s, t, r, q))
GL_FUNCTION(void, glMultiTexCoord4x, (GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q),
            (texture, s, t, r, q))
GL_FUNCTION(void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz))
GL_FUNCTION(void, glNormal3x, (GLfixed nx, GLfixed ny, GLfixed nz), (nx, ny, nz))
GL_FUNCTION(void, glNormalPointer, (GLenum type, GLsizei stride, const void* pointer),
            (type, stride, pointer))
GL_FUNCTION(void, glOrthof, (GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f),
            (l, r, b, t, n, f))
GL_FUNCTION(void, glOrthox, (GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f),
            (l, r, b, t, n, f))
GL_FUNCTION(void, glPointParameterf, (GLenum pname, GLfloat param), (pname, param))
GL_FUNCTION(void, glPointParameterfv, (GLenum pname, const GLfloat* params), (pname, params))
GL_FUNCTION(void, glPointParameterx, (GLenum pname, GLfixed param), (pname, param))
GL_FUNCTION(void, glPointParameterxv, (GLenum pname, const GLfixed* params), (pname, params))
GL_FUNCTION(void, glPointSize, (GLfloat size), (size))
GL_FUNCTION(void, glPointSizePointerOES, (GLenum type, GLsizei stride, const void* pointer),
            (type, stride, pointer))
GL_FUNCTION(void, glPointSizex, (GLfixed size), (size))
GL_FUNCTION(void, glPolygonOffsetx, (GLfixed factor, GLfixed units), (factor, units))
GL_FUNCTION(void, glPopMatrix, (), ())
GL_FUNCTION(void, glPushMatrix, (), ())
GL_FUNCTION(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))
GL_FUNCTION(void, glRotatex, (GLfixed angle, GLfixed x, GLfixed y, GLfixed z), (angle, x, y, z))
GL_FUNCTION(void, glSampleCoveragex, (GLclampx value, GLboolean invert), (value, invert))
GL_FUNCTION(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GL_FUNCTION(void, glScalex, (GLfixed x, GLfixed y, GLfixed z), (x, y, z))
GL_CACHE_FUNCTION(void, glShadeModel, (GLenum mode), (mode))
GL_FUNCTION(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),
            (size, type, stride, pointer))
GL_FUNCTION(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
GL_FUNCTION(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat* params),
            (target, pname, params))
GL_FUNCTION(void, glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))
GL_FUNCTION(void, glTexEnviv, (GLenum target, GLenum pname, const GLint* params),
            (target, pname, params))
GL_FUNCTION(void, glTexEnvx, (GLenum target, GLenum pname, GLfixed param), (target, pname, param))
GL_FUNCTION(void, glTexEnvxv, (GLenum target, GLenum pname, const GLfixed* params),
            (target, pname, params))
GL_FUNCTION(void, glTexParameterx, (GLenum target, GLenum pname, GLfixed param),
            (target, pname, param))
GL_FUNCTION(void, glTexParameterxv, (GLenum target, GLenum pname, const GLfixed* params),
            (target, pname, params))
GL_FUNCTION(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GL_FUNCTION(void, glTranslatex, (GLfixed x, GLfixed y, GLfixed z), (x, y, z))
GL_FUNCTION(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),
            (size, type, stride, pointer))

// OpenGL ES 1.1 extensions: framebuffer objects and the matrix palette.
GL_CACHE_FUNCTION(void, glBindFramebufferOES, (GLenum target, GLuint framebuffer),
                  (target, framebuffer))
GL_CACHE_FUNCTION(void, glBindRenderbufferOES, (GLenum target, GLuint renderbuffer),
                  (target, renderbuffer))
GL_CACHE_FUNCTION(GLenum, glCheckFramebufferStatusOES, (GLenum target), (target))
GL_FUNCTION(void, glCurrentPaletteMatrixOES, (GLuint matrixpaletteindex), (matrixpaletteindex))
GL_CACHE_FUNCTION(void, glDeleteFramebuffersOES, (GLsizei n, const GLuint* framebuffers),
                  (n, framebuffers))
GL_CACHE_FUNCTION(void, glDeleteRenderbuffersOES, (GLsizei n, const GLuint* renderbuffers),
                  (n, renderbuffers))
GL_CACHE_FUNCTION(void, glFramebufferRenderbufferOES,
                  (GLenum target, GLenum attachment, GLenum renderbuffertarget,
                   GLuint renderbuffer),
                  (target, attachment, renderbuffertarget, renderbuffer))
GL_CACHE_FUNCTION(void, glFramebufferTexture2DOES,
                  (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
                  (target, attachment, textarget, texture, level))
GL_CACHE_FUNCTION(void, glGenFramebuffersOES, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
GL_CACHE_FUNCTION(void, glGenRenderbuffersOES, (GLsizei n, GLuint* renderbuffers),
                  (n, renderbuffers))
GL_FUNCTION(void, glGenerateMipmapOES, (GLenum target), (target))
GL_FUNCTION(void, glGetFramebufferAttachmentParameterivOES,
            (GLenum target, GLenum attachment, GLenum pname, GLint* params),
            (target, attachment, pname, params))
GL_CACHE_FUNCTION(void, glGetRenderbufferParameterivOES,
                  (GLenum target, GLenum pname, GLint* params), (target, pname, params))
GL_FUNCTION(GLboolean, glIsFramebufferOES, (GLuint framebuffer), (framebuffer))
GL_FUNCTION(GLboolean, glIsRenderbufferOES, (GLuint renderbuffer), (renderbuffer))
GL_FUNCTION(void, glLoadPaletteFromModelViewMatrixOES, (), ())
GL_FUNCTION(void, glMatrixIndexPointerOES,
            (GLint size, GLenum type, GLsizei stride, const void* pointer),
            (size, type, stride, pointer))
GL_CACHE_FUNCTION(void, glRenderbufferStorageOES,
                  (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
                  (target, internalformat, width, height))
GL_FUNCTION(void, glWeightPointerOES,
            (GLint size, GLenum type, GLsizei stride, const void* pointer),
            (size, type, stride, pointer))

#ifdef GL_CACHE_FUNCTION_DEFAULTED
#undef GL_CACHE_FUNCTION
#undef GL_CACHE_FUNCTION_DEFAULTED
#endif
