/*
 * Builds a GL program from vertex and fragment source and looks up its uniforms by name. Compile
 * and link errors go to the log instead of being thrown, and a failed link leaves program_ at 0,
 * for which uniform answers -1.
 */
#include "platform/render/GlShaderProgram.h"

#include "platform/core/Log.h"

#include <vector>

namespace engine {

namespace {

GLuint compile(GLenum type, const char* source, const std::string& name)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::error("Shader " + name + " does not compile: " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlShaderProgram::GlShaderProgram(const char* vertexSource, const char* fragmentSource, const std::string& name)
{
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program_, sizeof log, nullptr, log);
            Log::error("Shader " + name + " does not link: " + log);
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // A linked program keeps working without its shader objects; those still attached are only
    // marked here and go away with the program.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
}

GlShaderProgram::~GlShaderProgram()
{
    if (program_)
        glDeleteProgram(program_);
}

GLint GlShaderProgram::uniform(const std::string& name)
{
    const auto it = locations_.find(name);
    if (it != locations_.end())
        return it->second;
    // A -1 is cached too, so a missing name is queried once. GL silently ignores uniform writes to
    // location -1.
    const GLint location = program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
    locations_.emplace(name, location);
    return location;
}

} // namespace engine
