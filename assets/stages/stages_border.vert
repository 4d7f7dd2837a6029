#version 120
uniform mat4 worldViewProj;
uniform mat4 gridMatrix;
varying vec2 planeUv;
varying vec2 gridUv;

// The plane is drawn larger than it collides by this much, about its middle: about a
// hundredth of a unit, under a pixel even at the near clip. The turned walls stand at 1.5708
// radians, a hair short of a quarter turn, which opens two corners of the field by 4e-6 of the
// field size; seen along a wall, the sky would show through the corner line a dot here and
// there, elsewhere in every frame. So the walls overlap past every corner, both drawing their
// rim there.
const float overlap = 1.0e-5;

void main()
{
    gl_Position = worldViewProj * vec4(gl_Vertex.xy * (1.0 + overlap), gl_Vertex.zw);
    planeUv = gl_MultiTexCoord0.xy;
    gridUv = (gridMatrix * vec4(gl_MultiTexCoord0.xy, 0.0, 1.0)).xy;
}
