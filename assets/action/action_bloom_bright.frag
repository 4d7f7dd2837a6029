#version 120
uniform sampler2D scene;
varying vec2 uv;

void main()
{
    vec3 c = texture2D(scene, uv).rgb;
    gl_FragColor = vec4(max(c - vec3(0.55), vec3(0.0)) * 2.2, 1.0);
}
