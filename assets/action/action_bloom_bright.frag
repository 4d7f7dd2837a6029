#version 120
uniform sampler2D scene;
varying vec2 uv;

void main()
{
    vec3 c = texture2D(scene, uv).rgb;
    gl_FragColor = vec4(max(c - vec3(0.7), vec3(0.0)) * 1.6, 1.0);
}
