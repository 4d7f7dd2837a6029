#version 120
// The grid plus the tint premultiplied by its alpha (20 40 70 at 60/255), the tint's alpha
// being how much the plane covers what lies behind; over that the rim, its colour by its
// alpha. The rim's picture is its profile across the border, one texel per pixel of a
// 480-line screen: the distance to the nearest border is measured in pixels of the target
// drawn into, so the line keeps its width near and far, and in the bloom's small target it
// shrinks with the picture instead of filling it.
uniform sampler2D grid;
uniform sampler2D rim;
uniform vec4 viewport; // width, height, 1 / width, 1 / height
uniform vec4 rimSize;  // the rim picture's width, height, depth, 1
varying vec2 planeUv;
varying vec2 gridUv;

const vec3 tint = vec3(0.01845, 0.03691, 0.06459);
const float tintAlpha = 0.23529;
const float screenLines = 480.0;

void main()
{
    vec4 colour = texture2D(grid, gridUv);
    colour = vec4(colour.rgb + tint, colour.a * tintAlpha);

    vec2 fromBorder = min(planeUv, 1.0 - planeUv);
    vec2 perPixel = vec2(length(vec2(dFdx(planeUv.x), dFdy(planeUv.x))),
                         length(vec2(dFdx(planeUv.y), dFdy(planeUv.y))));
    vec2 pixels = fromBorder / max(perPixel, vec2(1e-9));
    float across = min(pixels.x, pixels.y) * screenLines * viewport.w;
    vec4 line = texture2D(rim, vec2(across / rimSize.x, 0.5));

    gl_FragColor = vec4(line.rgb * line.a + colour.rgb * (1.0 - line.a), line.a + colour.a * (1.0 - line.a));
}
