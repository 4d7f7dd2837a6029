#version 120
uniform sampler2D source;
uniform vec4 sampleOffsets[15];
uniform vec4 sampleWeights[15];
varying vec2 uv;

void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 15; ++i)
        sum += texture2D(source, uv + sampleOffsets[i].xy).rgb * sampleWeights[i].rgb;
    gl_FragColor = vec4(sum, 1.0);
}
