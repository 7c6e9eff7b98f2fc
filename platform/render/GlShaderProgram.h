#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine {

// A linked GLSL program with its uniform locations looked up once.
class GlShaderProgram
{
public:
    GlShaderProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);
    ~GlShaderProgram();
    GlShaderProgram(const GlShaderProgram&) = delete;
    GlShaderProgram& operator=(const GlShaderProgram&) = delete;

    bool isValid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    // -1 for a uniform the compiler removed; GL ignores writes to -1.
    GLint uniform(const std::string& name);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace engine
