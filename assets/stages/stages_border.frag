#version 120
// The grid plus the tint premultiplied by its alpha (20 40 70 at 60/255), the tint's alpha
// being how much the plane covers what lies behind; over that the rim, its colour by its
// alpha. The rim's picture is its profile across the border, one texel per pixel of a
// 480-line screen: the distance to the nearest border is measured in pixels of the target
// drawn into, so the line keeps its width near and far, and in the bloom's small target it
// shrinks with the picture instead of filling it.
// The grid's lines keep the width in pixels they have at play distance. Nearer than that, or
// where a wall is seen aslant (the picture then takes its detail from the set of lines more
// crowded on screen and blurs the other set into bars), each set of lines is drawn from the
// grid picture's profile across a line: squeezed to fall across as many pixels of a 480-line
// screen as at play distance, and averaged over each pixel. Farther and about square on, the
// picture is read as it lies, its mipmaps thinning the lines.
uniform sampler2D grid;
uniform sampler2D rim;
uniform vec4 viewport; // width, height, 1 / width, 1 / height
uniform vec4 rimSize;  // the rim picture's width, height, depth, 1
uniform vec4 gridSize; // the grid picture's width, height, depth, 1
varying vec2 planeUv;
varying vec2 gridUv;

const vec3 tint = vec3(0.01845, 0.03691, 0.06459);
const float tintAlpha = 0.23529;
const float screenLines = 480.0;
// Grid texels across a pixel of a 480-line screen at play distance.
const float playTexels = 1.5;
// The grid picture's line, in its texels (tools/make_sky.cpp): a core 0.85 bright reaching
// 1.7 from the line's middle (its soft edge counted half) and a glow 0.3 bright at the middle,
// here fading as a square over 15 texels, as much light as the picture's over 5 and cheaper
// to sum; in the grid's colour.
const vec3 gridColour = vec3(0.45, 0.70, 1.0);
const float coreReach = 1.7;
const float glowReach = 15.0;

// The light of a line summed over the stretch [from.x, from.y] of texels off its middle.
float lineOver(vec2 from)
{
    float core = max(0.0, min(from.y, coreReach) - max(from.x, -coreReach));
    vec2 left = 1.0 - min(abs(from), glowReach) / glowReach;
    vec2 glow = sign(from) * glowReach / 3.0 * (1.0 - left * left * left);
    return 0.85 * core + 0.3 * (glow.y - glow.x);
}

// A set of lines `period` texels apart, averaged over a pixel `footprint` texels across whose
// middle lies `off` texels from the nearest line; where the pixel spans most of a period, the
// lines' mean.
float linesOver(float off, float footprint, float period)
{
    float seen = lineOver(vec2(off - footprint / 2.0, off + footprint / 2.0)) / footprint;
    float mean = (0.85 * 2.0 * coreReach + 0.3 * 2.0 * glowReach / 3.0) / period;
    return mix(seen, mean, clamp(2.0 * footprint / period - 1.0, 0.0, 1.0));
}

void main()
{
    vec2 cellsPerPixel = vec2(length(vec2(dFdx(gridUv.x), dFdy(gridUv.x))),
                              length(vec2(dFdx(gridUv.y), dFdy(gridUv.y))));
    vec2 texels = max(cellsPerPixel * gridSize.xy, vec2(1e-9));
    vec2 squeeze = max(vec2(1.0), playTexels * screenLines * viewport.w / texels);
    float aslant = 2.0 * log2(max(texels.x, texels.y) / min(texels.x, texels.y)) - 1.0;
    float nearer = max(squeeze.x, squeeze.y) - 1.0;
    vec2 off = abs(gridUv - floor(gridUv + 0.5)) * gridSize.xy * squeeze;
    vec2 footprint = texels * squeeze;
    vec2 period = gridSize.xy * squeeze;
    float drawn = min(1.0, max(linesOver(off.x, footprint.x, period.x), linesOver(off.y, footprint.y, period.y)));
    vec4 colour = mix(texture2D(grid, gridUv), vec4(gridColour * drawn, 1.0), clamp(max(nearer, aslant), 0.0, 1.0));
    colour = vec4(colour.rgb + tint, colour.a * tintAlpha);

    vec2 fromBorder = min(planeUv, 1.0 - planeUv);
    vec2 perPixel = vec2(length(vec2(dFdx(planeUv.x), dFdy(planeUv.x))),
                         length(vec2(dFdx(planeUv.y), dFdy(planeUv.y))));
    vec2 pixels = fromBorder / max(perPixel, vec2(1e-9));
    float across = min(pixels.x, pixels.y) * screenLines * viewport.w;
    vec4 line = texture2D(rim, vec2(across / rimSize.x, 0.5));

    gl_FragColor = vec4(line.rgb * line.a + colour.rgb * (1.0 - line.a), line.a + colour.a * (1.0 - line.a));
}
