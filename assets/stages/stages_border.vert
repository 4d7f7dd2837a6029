#version 120
uniform mat4 worldViewProj;
uniform mat4 gridMatrix;
varying vec2 planeUv;
varying vec2 gridUv;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    planeUv = gl_MultiTexCoord0.xy;
    gridUv = (gridMatrix * vec4(gl_MultiTexCoord0.xy, 0.0, 1.0)).xy;
}
