/*
 * Holds the GLSL text of the render passes as compile-time strings: surfaces, sky, depth only,
 * projected pictures and a screen-wide colour pass. Stages meet by name, so an out in a vertex
 * string and its counterpart in the fragment string must change together or the program does not
 * link. Mesh attributes keep fixed locations, 0 position, 1 normal, 2 uv and 3 colour, so one
 * vertex layout can feed the surface, depth and projector stages. The sky builds its triangle from
 * gl_VertexID and postFragment works from the pixel position, so neither relies on mesh
 * attributes.
 */
#pragma once

// GLSL 3.30 sources of our shaders. One surface program covers lit, unlit, vertex-colour, transparent, particle,
// line, water and terrain materials through a few switches, so a material changing shader never changes program.
namespace engine::GlShaderSources {

inline constexpr const char* surfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix;
uniform float u_time;
uniform int u_waves;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main()
{
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 normal = a_normal;
    if (u_waves == 1)
    {
        float a = world.x * 0.8 + u_time * 1.7;
        float b = world.z * 1.1 + u_time * 1.3;
        world.y += 0.05 * sin(a) + 0.04 * sin(b);
        normal = normalize(vec3(-0.04 * cos(a), 1.0, -0.044 * cos(b)));
    }
    v_world = world.xyz;
    v_normal = normalize(u_normalMatrix * normal);
    v_uv = a_uv;
    v_color = a_color;
    v_shadow = u_shadowMatrix * world;
    gl_Position = u_viewProjection * world;
}
)";

// Terrain divides the blended layers by the sum of their weights, so weights need not add up to 1;
// a sum near zero falls back to the first layer's colour. Otherwise paint, baked wrap, edited
// wrap, mud and water film apply in that order. In the light loop color gathers highlights on top
// of albedo, and the step after it separates them so that diffuse light does not scale them. Point
// light falloff reaches 0 at the range: at half range it is 0.75 / 7.25, about 0.10. u_lightCount
// must stay within the arrays' 8 entries.
inline constexpr const char* surfaceFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec4 u_textureTransform; // scale xy, offset zw
uniform int u_lit;
uniform int u_vertexColor;
uniform int u_terrain;
uniform float u_specular;
uniform sampler2D u_weights;
// Layers 4 to 7 weigh in a second texture, read only when the terrain has more than four layers.
uniform sampler2D u_weights2;
uniform int u_layerCount;
uniform sampler2D u_layerTexture[8];
uniform vec4 u_layerColor[8];
uniform float u_layerTiling[8];
uniform vec3 u_ambient;
// Vehicle bodies: paint (alpha 0: none), gloss, baked and edited wraps, and mud (alpha 1 clean, 0 fully muddy).
uniform vec4 u_paintColor;
uniform float u_reflection;
uniform sampler2D u_bakedWrap;
uniform int u_hasBakedWrap;
uniform sampler2D u_wrap;
uniform vec4 u_wrapColor;
uniform vec4 u_wrapTransform;
uniform vec4 u_dirtColor;
uniform float u_wetness;
uniform int u_bodyPaint;          // 1 on a vehicle body's paint
uniform vec3 u_cameraPosition;
uniform int u_lightCount;
uniform vec4 u_lightPosition[8];  // w: 0 directional, 1 point, 2 spot
uniform vec4 u_lightDirection[8]; // w: cosine of the half cone
uniform vec4 u_lightColor[8];     // w: range
uniform int u_fogMode;            // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 u_fogColor;
uniform vec3 u_fogParameters;     // density, start, end
uniform sampler2DShadow u_shadowMap;
uniform int u_shadows;            // light 0 casts them when 1
uniform float u_shadowStrength;
uniform float u_shadowTexel;
out vec4 fragColor;

float shadowFactor(vec3 normal, vec3 toLight)
{
    if (u_shadows == 0)
        return 1.0;
    vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0)
        return 1.0;
    float bias = max(0.0025 * (1.0 - dot(normal, toLight)), 0.0008);
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(u_shadowMap, vec3(p.xy + vec2(x, y) * u_shadowTexel, p.z - bias));
    lit /= 9.0;
    return mix(1.0, lit, u_shadowStrength);
}

void main()
{
    vec4 albedo;
    if (u_terrain == 1)
    {
        // Sampler arrays take constant indices only in GLSL 3.30, hence no loop.
        vec4 w = texture(u_weights, v_uv);
        albedo = w.r * u_layerColor[0] * texture(u_layerTexture[0], v_uv * u_layerTiling[0])
               + w.g * u_layerColor[1] * texture(u_layerTexture[1], v_uv * u_layerTiling[1])
               + w.b * u_layerColor[2] * texture(u_layerTexture[2], v_uv * u_layerTiling[2])
               + w.a * u_layerColor[3] * texture(u_layerTexture[3], v_uv * u_layerTiling[3]);
        float total = w.r + w.g + w.b + w.a;
        if (u_layerCount > 4)
        {
            vec4 w2 = texture(u_weights2, v_uv);
            albedo += w2.r * u_layerColor[4] * texture(u_layerTexture[4], v_uv * u_layerTiling[4])
                    + w2.g * u_layerColor[5] * texture(u_layerTexture[5], v_uv * u_layerTiling[5])
                    + w2.b * u_layerColor[6] * texture(u_layerTexture[6], v_uv * u_layerTiling[6])
                    + w2.a * u_layerColor[7] * texture(u_layerTexture[7], v_uv * u_layerTiling[7]);
            total += w2.r + w2.g + w2.b + w2.a;
        }
        albedo = total > 0.0001 ? albedo / total : u_layerColor[0];
        albedo.a = 1.0;
    }
    else
    {
        albedo = u_color * texture(u_texture, v_uv * u_textureTransform.xy + u_textureTransform.zw);
    }
    if (u_vertexColor == 1)
        albedo *= v_color;

    float specularScale = u_specular;
    if (u_terrain == 0)
    {
        if (u_paintColor.a > 0.0)
            albedo.rgb = u_paintColor.rgb * texture(u_texture, v_uv * u_textureTransform.xy + u_textureTransform.zw).rgb;
        if (u_hasBakedWrap == 1)
        {
            vec4 baked = texture(u_bakedWrap, v_uv);
            albedo.rgb = mix(albedo.rgb, baked.rgb, baked.a);
        }
        // "_Wrap_ST" holds (tiling y, tiling x, offset x, offset y).
        vec4 edited = texture(u_wrap, v_uv * u_wrapTransform.yx + u_wrapTransform.zw) * u_wrapColor;
        albedo.rgb = mix(albedo.rgb, edited.rgb, clamp(edited.a, 0.0, 1.0));
        if (u_paintColor.a > 0.0)
            specularScale = max(specularScale, u_reflection * 0.6);
        // Mud gathers low on the body and on its sides first, in blotches; wet mud is darker and shines.
        float mud = 1.0 - clamp(u_dirtColor.a, 0.0, 1.0);
        float cover = 0.0;
        if (mud > 0.0)
        {
            vec3 p = v_world * 3.1;
            float blotch = 0.5 + 0.25 * sin(p.x * 1.7 + sin(p.z * 2.3)) + 0.25 * sin(p.z * 1.3 + p.y * 2.9);
            cover = clamp(mud * 1.4 - blotch * 0.4 * (1.0 - mud), 0.0, 1.0);
            vec3 mudColor = u_dirtColor.rgb * (1.0 - 0.35 * u_wetness);
            albedo.rgb = mix(albedo.rgb, mudColor, cover);
            specularScale = mix(specularScale, 0.9 * u_wetness, cover);
        }
        // Clean paint fresh out of water is wet too: a shade darker and glossy until it dries.
        if (u_bodyPaint == 1 && u_wetness > 0.0)
        {
            float film = u_wetness * (1.0 - cover);
            albedo.rgb *= 1.0 - 0.25 * film;
            specularScale = max(specularScale, 0.85 * film);
        }
    }

    vec3 color = albedo.rgb;
    if (u_lit == 1)
    {
        vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
        vec3 toEye = normalize(u_cameraPosition - v_world);
        vec3 light = u_ambient;
        for (int i = 0; i < u_lightCount; ++i)
        {
            vec3 toLight;
            float attenuation = 1.0;
            if (u_lightPosition[i].w == 0.0)
                toLight = -u_lightDirection[i].xyz;
            else
            {
                vec3 d = u_lightPosition[i].xyz - v_world;
                float distance = length(d);
                toLight = d / max(distance, 0.0001);
                float r = clamp(distance / u_lightColor[i].w, 0.0, 1.0);
                attenuation = (1.0 - r * r) / (1.0 + 25.0 * r * r);
                if (u_lightPosition[i].w == 2.0)
                {
                    float c = dot(-toLight, u_lightDirection[i].xyz);
                    attenuation *= smoothstep(u_lightDirection[i].w, mix(u_lightDirection[i].w, 1.0, 0.2), c);
                }
            }
            float diffuse = max(dot(n, toLight), 0.0);
            float specular = specularScale > 0.0
                ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 64.0) * specularScale : 0.0;
            float shadow = i == 0 ? shadowFactor(n, toLight) : 1.0;
            light += u_lightColor[i].rgb * attenuation * shadow * diffuse;
            color += u_lightColor[i].rgb * attenuation * shadow * specular;
        }
        color = albedo.rgb * light + (color - albedo.rgb);
    }
    if (u_fogMode != 0)
    {
        float distance = length(u_cameraPosition - v_world);
        float f;
        if (u_fogMode == 1)
            f = clamp((u_fogParameters.z - distance) / max(u_fogParameters.z - u_fogParameters.y, 0.0001), 0.0, 1.0);
        else if (u_fogMode == 2)
            f = exp(-u_fogParameters.x * distance);
        else
            f = exp(-pow(u_fogParameters.x * distance, 2.0));
        color = mix(u_fogColor.rgb, color, f);
    }
    fragColor = vec4(color, albedo.a);
}
)";

// Needs a draw of three vertices and no attributes. IDs 0, 1 and 2 become (-1, -1), (3, -1) and
// (-1, 3), so the screen lies inside one triangle. z equal to w puts it at depth 1, the far plane,
// where a strict less depth test against a buffer cleared to 1 would reject it.
inline constexpr const char* skyVertex = R"(#version 330 core
out vec2 v_ndc;
void main()
{
    // One triangle over the whole viewport.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the far point minus the near point under each pixel, so no camera position is
// needed; both are divided by w before subtracting. Exponents below 1 make the colour leave the
// horizon quickly: at dir.y = 0.1 the sky is already 25% u_top. At 0 both branches give u_horizon,
// so no seam shows. The power of 800 draws the small disc and the power of 12 the wide halo, which
// needs u_sunDirection at unit length.
inline constexpr const char* skyFragment = R"(#version 330 core
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_ground;
uniform vec4 u_sun;
uniform vec3 u_sunDirection; // towards the sun
out vec4 fragColor;
void main()
{
    vec4 nearPoint = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 color = dir.y >= 0.0 ? mix(u_horizon.rgb, u_top.rgb, pow(dir.y, 0.6))
                              : mix(u_horizon.rgb, u_ground.rgb, pow(-dir.y, 0.4));
    float s = max(dot(dir, u_sunDirection), 0.0);
    color += u_sun.rgb * (pow(s, 800.0) * 4.0 + pow(s, 12.0) * 0.25);
    fragColor = vec4(color, 1.0);
}
)";

// Has no wave step, so a surface drawn with u_waves on enters the depth picture at its flat
// height. Where this depth feeds u_shadowMap, u_lightMatrix has to agree with u_shadowMatrix, or
// shadowFactor compares against the wrong point.
inline constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_lightMatrix;
uniform mat4 u_model;
void main()
{
    gl_Position = u_lightMatrix * u_model * vec4(a_position, 1.0);
}
)";

// Empty because depth is written from the rasterised position without any output. Nothing is
// discarded, so a see-through texture still leaves solid depth.
inline constexpr const char* depthFragment = R"(#version 330 core
void main()
{
}
)";

// v_projected goes out undivided because it is linear across a triangle; dividing by w here would
// bend the picture and fail for triangles that reach behind the projector. gl_Position repeats the
// product in surfaceVertex, so a mesh without waves drawn a second time lands on its earlier
// depth; keep the two in step.
inline constexpr const char* projectorVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform mat4 u_projector;
out vec4 v_projected;
out vec3 v_normal;
void main()
{
    vec4 world = u_model * vec4(a_position, 1.0);
    v_projected = u_projector * world;
    v_normal = normalize(u_normalMatrix * a_normal);
    gl_Position = u_viewProjection * world;
}
)";

inline constexpr const char* projectorFragment = R"(#version 330 core
in vec4 v_projected;
in vec3 v_normal;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_direction;
out vec4 fragColor;
void main()
{
    vec3 p = v_projected.xyz / v_projected.w;
    // Only inside the view volume, and only on surfaces that face the projector.
    if (v_projected.w <= 0.0 || any(greaterThan(abs(p), vec3(1.0))) || dot(v_normal, u_direction) > 0.0)
        discard;
    fragColor = u_color * texture(u_texture, p.xy * 0.5 + 0.5);
}
)";

// Blur comes first, then grading, then brightness, so the lookup sees the blurred colour. The 25
// taps reach u_blurSize pixels each way in steps of half that. Blue 0.5 becomes 7.5, so blocks 7
// and 8 are mixed half and half; at blue 1 the min keeps the second block at 15, the last one. The
// added 0.5 aims at texel centres: red runs from 0.5 to 15.5, so filtering stays inside the block.
// The target must match the scene's size, since uv divides by it.
inline constexpr const char* postFragment = R"(#version 330 core
uniform sampler2D u_scene;
uniform sampler2D u_lookupTable;
uniform float u_blurSize;
uniform int u_grade;
uniform float u_amount;
uniform float u_brightness;
out vec4 fragColor;

vec3 graded(vec3 c)
{
    // A 256 x 16 strip: blue picks the block, red runs across it, green up it.
    float blue = clamp(c.b, 0.0, 1.0) * 15.0;
    float b0 = floor(blue);
    float b1 = min(b0 + 1.0, 15.0);
    vec2 inBlock = vec2(clamp(c.r, 0.0, 1.0) * 15.0 + 0.5, clamp(c.g, 0.0, 1.0) * 15.0 + 0.5);
    // Level 0 only: the strip's mip levels would blend neighbouring blocks.
    vec3 low = textureLod(u_lookupTable, vec2((b0 * 16.0 + inBlock.x) / 256.0, inBlock.y / 16.0), 0.0).rgb;
    vec3 high = textureLod(u_lookupTable, vec2((b1 * 16.0 + inBlock.x) / 256.0, inBlock.y / 16.0), 0.0).rgb;
    return mix(low, high, blue - b0);
}

void main()
{
    vec2 size = vec2(textureSize(u_scene, 0));
    vec2 uv = gl_FragCoord.xy / size;
    vec3 c = texture(u_scene, uv).rgb;
    if (u_blurSize > 0.0)
    {
        vec3 sum = vec3(0.0);
        for (int x = -2; x <= 2; ++x)
            for (int y = -2; y <= 2; ++y)
                sum += texture(u_scene, uv + vec2(x, y) * (u_blurSize * 0.5) / size).rgb;
        c = sum / 25.0;
    }
    if (u_grade == 1)
        c = mix(c, graded(c), u_amount);
    fragColor = vec4(c * u_brightness, 1.0);
}
)";

} // namespace engine::GlShaderSources
