#version 120
uniform sampler2D scene;
uniform sampler2D bloom;
varying vec2 uv;

void main()
{
    vec3 c = texture2D(scene, uv).rgb + texture2D(bloom, uv).rgb;
    gl_FragColor = vec4(c, 1.0);
}
