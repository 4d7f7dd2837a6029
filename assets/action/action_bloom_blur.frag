#version 120
uniform sampler2D source;
uniform vec4 sampleOffsets[15];
uniform vec4 sampleWeights[15];
varying vec2 uv;

vec3 tap(vec2 at)
{
    vec3 c = texture2D(source, at).rgb;
#ifdef PICK_BRIGHT
    c = max(c - vec3(0.7), vec3(0.0)) * 1.6;
#endif
    return c;
}

void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 15; ++i)
        sum += tap(uv + sampleOffsets[i].xy) * sampleWeights[i].rgb;
    gl_FragColor = vec4(sum, 1.0);
}
