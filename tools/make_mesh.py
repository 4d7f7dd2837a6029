#!/usr/bin/env python3
"""Writes Ogre mesh XML (and skeleton XML) for the simple shapes of our data set.

Manifest rows, whitespace separated, '#' starts a comment:
    NAME.mesh SHAPE SX SY SZ MATERIAL [anims=A,B,...] [length=SECONDS]
SHAPE is box, sphere, cylinder, cone, ring or quad, or one of the actor models of
mesh_models.py (solvane, barrier, baller, ...). Sizes are full extents; a model takes
them as its collision size. A plain shape with anims gets a two-bone skeleton
NAME.skeleton whose animations sway the upper bone; a model brings its own skeleton,
and every animation the row names must be one the model has (a model gives each
animation its own length; length= is for plain shapes).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mesh_kit  # noqa: E402
from mesh_models import MODELS  # noqa: E402


def box(sx, sy, sz):
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    faces = [
        ((1, 0, 0), [(hx, -hy, hz), (hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz)]),
        ((-1, 0, 0), [(-hx, -hy, -hz), (-hx, -hy, hz), (-hx, hy, hz), (-hx, hy, -hz)]),
        ((0, 1, 0), [(-hx, hy, hz), (hx, hy, hz), (hx, hy, -hz), (-hx, hy, -hz)]),
        ((0, -1, 0), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)]),
        ((0, 0, 1), [(-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]),
        ((0, 0, -1), [(hx, -hy, -hz), (-hx, -hy, -hz), (-hx, hy, -hz), (hx, hy, -hz)]),
    ]
    verts, tris = [], []
    uvs = [(0, 1), (1, 1), (1, 0), (0, 0)]
    for n, quad in faces:
        base = len(verts)
        for p, uv in zip(quad, uvs):
            verts.append((p, n, uv))
        tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return verts, tris


def sphere(sx, sy, sz, rings=10, segs=16):
    verts, tris = [], []
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(segs + 1):
            th = 2 * math.pi * s / segs
            n = (math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th))
            p = (n[0] * sx / 2, n[1] * sy / 2, n[2] * sz / 2)
            verts.append((p, n, (s / segs, r / rings)))
    for r in range(rings):
        for s in range(segs):
            a = r * (segs + 1) + s
            b = a + segs + 1
            tris += [(a, a + 1, b), (a + 1, b + 1, b)]
    return verts, tris


def lathe(profile, sx, sz, segs=16):
    """profile: list of (radius factor, y) from bottom to top."""
    verts, tris = [], []
    for i, (rf, y) in enumerate(profile):
        for s in range(segs + 1):
            th = 2 * math.pi * s / segs
            c, si = math.cos(th), math.sin(th)
            p = (c * rf * sx / 2, y, si * rf * sz / 2)
            verts.append((p, (c, 0.0, si), (s / segs, i / max(1, len(profile) - 1))))
    for i in range(len(profile) - 1):
        for s in range(segs):
            a = i * (segs + 1) + s
            b = a + segs + 1
            tris += [(a, b, a + 1), (a + 1, b, b + 1)]
    return verts, tris


def cylinder(sx, sy, sz):
    return lathe([(1, -sy / 2), (1, sy / 2)], sx, sz)


def cone(sx, sy, sz):
    return lathe([(1, -sy / 2), (0.02, sy / 2)], sx, sz)


def ring(sx, sy, sz, segs=24, tube=8):
    verts, tris = [], []
    rmaj = 0.8
    rmin = 0.2
    for i in range(segs + 1):
        u = 2 * math.pi * i / segs
        for j in range(tube + 1):
            v = 2 * math.pi * j / tube
            n = (math.cos(u) * math.cos(v), math.sin(v), math.sin(u) * math.cos(v))
            p = ((rmaj + rmin * math.cos(v)) * math.cos(u) * sx / 2,
                 rmin * math.sin(v) * sy / 2 / rmin * 0.5,
                 (rmaj + rmin * math.cos(v)) * math.sin(u) * sz / 2)
            verts.append((p, n, (i / segs, j / tube)))
    for i in range(segs):
        for j in range(tube):
            a = i * (tube + 1) + j
            b = a + tube + 1
            tris += [(a, a + 1, b), (a + 1, b + 1, b)]
    return verts, tris


def quad(sx, sy, sz):
    hx, hz = sx / 2, sz / 2
    verts = [((-hx, 0, hz), (0, 1, 0), (0, 1)), ((hx, 0, hz), (0, 1, 0), (1, 1)),
             ((hx, 0, -hz), (0, 1, 0), (1, 0)), ((-hx, 0, -hz), (0, 1, 0), (0, 0))]
    return verts, [(0, 1, 2), (0, 2, 3)]


SHAPES = {"box": box, "sphere": sphere, "cylinder": cylinder, "cone": cone, "ring": ring, "quad": quad}


def f(x):
    return "%.6f" % x


def write_mesh(path, verts, tris, material, skeleton, sy):
    out = ['<mesh>', ' <submeshes>',
           '  <submesh material="%s" usesharedvertices="false" use32bitindexes="false" operationtype="triangle_list">' % material,
           '   <faces count="%d">' % len(tris)]
    for t in tris:
        out.append('    <face v1="%d" v2="%d" v3="%d"/>' % t)
    out += ['   </faces>', '   <geometry vertexcount="%d">' % len(verts),
            '    <vertexbuffer positions="true" normals="true" texture_coords="1" texture_coord_dimensions_0="2">']
    for p, n, uv in verts:
        out += ['     <vertex>',
                '      <position x="%s" y="%s" z="%s"/>' % tuple(map(f, p)),
                '      <normal x="%s" y="%s" z="%s"/>' % tuple(map(f, n)),
                '      <texcoord u="%s" v="%s"/>' % tuple(map(f, uv)),
                '     </vertex>']
    out += ['    </vertexbuffer>', '   </geometry>']
    if skeleton:
        out.append('   <boneassignments>')
        for i, (p, _, _) in enumerate(verts):
            bone = 1 if p[1] > 0 else 0
            out.append('    <vertexboneassignment vertexindex="%d" boneindex="%d" weight="1.0"/>' % (i, bone))
        out.append('   </boneassignments>')
    out += ['  </submesh>', ' </submeshes>']
    if skeleton:
        out.append(' <skeletonlink name="%s"/>' % skeleton)
    out.append('</mesh>')
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def write_skeleton(path, anims, length, sy):
    out = ['<skeleton>', ' <bones>',
           '  <bone id="0" name="root"><position x="0" y="0" z="0"/><rotation angle="0"><axis x="1" y="0" z="0"/></rotation></bone>',
           '  <bone id="1" name="upper"><position x="0" y="0" z="0"/><rotation angle="0"><axis x="1" y="0" z="0"/></rotation></bone>',
           ' </bones>', ' <bonehierarchy>', '  <boneparent bone="upper" parent="root"/>', ' </bonehierarchy>',
           ' <animations>']
    for k, name in enumerate(anims):
        # Each animation sways about its own axis so that blends are visible.
        axis = [(1, 0, 0), (0, 0, 1), (0, 1, 0)][k % 3]
        amp = 0.25 + 0.05 * k
        out += ['  <animation name="%s" length="%s">' % (name, f(length)), '   <tracks>',
                '    <track bone="upper">', '     <keyframes>']
        steps = 4
        for s in range(steps + 1):
            t = length * s / steps
            ang = amp * math.sin(2 * math.pi * s / steps)
            out.append('      <keyframe time="%s"><translate x="0" y="%s" z="0"/>'
                       '<rotate angle="%s"><axis x="%d" y="%d" z="%d"/></rotate></keyframe>'
                       % (f(t), f(0.05 * sy * math.sin(2 * math.pi * s / steps)), f(ang), *axis))
        out += ['     </keyframes>', '    </track>', '   </tracks>', '  </animation>']
    out += [' </animations>', '</skeleton>']
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def write_model(outdir, base, model, material, anims):
    verts, tris, bones = [], [], []
    for tri, colour, bone in model.faces:
        a, b, c = tri
        n = mesh_kit.norm(mesh_kit.cross(mesh_kit.sub(b, a), mesh_kit.sub(c, a)))
        rgb = mesh_kit.shade(colour, tri, model.baked)
        k = len(verts)
        for p, uv in zip(tri, mesh_kit.face_uvs(model, tri)):
            verts.append((p, n, rgb, uv))
            bones.append(bone)
        tris.append((k, k + 1, k + 2))
    skeleton = base + ".skeleton" if anims else None
    out = ['<mesh>', ' <submeshes>',
           '  <submesh material="%s" usesharedvertices="false" use32bitindexes="%s" operationtype="triangle_list">'
           % (material, "true" if len(verts) > 65535 else "false"),
           '   <faces count="%d">' % len(tris)]
    out += ['    <face v1="%d" v2="%d" v3="%d"/>' % t for t in tris]
    # Colours and texture coordinates lie in a buffer of their own: skinning rewrites only
    # the buffer of positions and normals, and would leave colours beside them undefined.
    out += ['   </faces>', '   <geometry vertexcount="%d">' % len(verts),
            '    <vertexbuffer positions="true" normals="true">']
    for p, n, rgb, uv in verts:
        out += ['     <vertex>',
                '      <position x="%s" y="%s" z="%s"/>' % tuple(map(f, p)),
                '      <normal x="%s" y="%s" z="%s"/>' % tuple(map(f, n)),
                '     </vertex>']
    out += ['    </vertexbuffer>',
            '    <vertexbuffer colours_diffuse="true" texture_coords="1" texture_coord_dimensions_0="2">']
    for p, n, rgb, uv in verts:
        out += ['     <vertex>',
                '      <colour_diffuse value="%s %s %s 1"/>' % tuple(map(f, rgb)),
                '      <texcoord u="%s" v="%s"/>' % tuple(map(f, uv)),
                '     </vertex>']
    out += ['    </vertexbuffer>', '   </geometry>']
    if skeleton:
        out.append('   <boneassignments>')
        out += ['    <vertexboneassignment vertexindex="%d" boneindex="%d" weight="1.0"/>' % (i, b)
                for i, b in enumerate(bones)]
        out.append('   </boneassignments>')
    out += ['  </submesh>', ' </submeshes>']
    if skeleton:
        out.append(' <skeletonlink name="%s"/>' % skeleton)
    out.append('</mesh>')
    with open(os.path.join(outdir, base + ".mesh.xml"), "w") as fh:
        fh.write("\n".join(out) + "\n")
    if skeleton:
        write_model_skeleton(os.path.join(outdir, base + ".skeleton.xml"), model, anims)


def write_model_skeleton(path, model, anims):
    pivots = {name: pivot for name, _, pivot in model.bones}
    out = ['<skeleton>', ' <bones>']
    for k, (name, parent, pivot) in enumerate(model.bones):
        rel = mesh_kit.sub(pivot, pivots[parent]) if parent else pivot
        out.append('  <bone id="%d" name="%s"><position x="%s" y="%s" z="%s"/>'
                   '<rotation angle="0"><axis x="1" y="0" z="0"/></rotation></bone>' % ((k, name) + tuple(map(f, rel))))
    out += [' </bones>', ' <bonehierarchy>']
    out += ['  <boneparent bone="%s" parent="%s"/>' % (name, parent) for name, parent, _ in model.bones if parent]
    out += [' </bonehierarchy>', ' <animations>']
    for name in anims:
        length, keys = model.anims[name]
        moved = sorted({bone for _, pose in keys for bone in pose}, key=model.bone_index)
        out += ['  <animation name="%s" length="%s">' % (name, f(length)), '   <tracks>']
        for bone in moved:
            out += ['    <track bone="%s">' % bone, '     <keyframes>']
            for t, pose in keys:
                p = pose.get(bone, {})
                angle, axis = mesh_kit.axis_angle(mesh_kit.quat(p.get("rx", 0.0), p.get("ry", 0.0), p.get("rz", 0.0)))
                tr = p.get("t", (0, 0, 0))
                sc = p.get("s", (1, 1, 1))
                out.append('      <keyframe time="%s"><translate x="%s" y="%s" z="%s"/>'
                           '<rotate angle="%s"><axis x="%s" y="%s" z="%s"/></rotate>'
                           '<scale x="%s" y="%s" z="%s"/></keyframe>'
                           % ((f(t),) + tuple(map(f, tr)) + (f(angle),) + tuple(map(f, axis)) + tuple(map(f, sc))))
            out += ['     </keyframes>', '    </track>']
        out += ['   </tracks>', '  </animation>']
    out += [' </animations>', '</skeleton>']
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_mesh.py MANIFEST OUTDIR")
    manifest, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    with open(manifest) as fh:
        for lineno, line in enumerate(fh, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            try:
                name, shape, sx, sy, sz, material = line[:6]
                sx, sy, sz = float(sx), float(sy), float(sz)
                opts = dict(o.split("=", 1) for o in line[6:])
                if shape not in MODELS:
                    verts, tris = SHAPES[shape](sx, sy, sz)
            except (ValueError, KeyError) as e:
                sys.exit("%s:%d: bad mesh row (%s)" % (manifest, lineno, e))
            base = name[:-5] if name.endswith(".mesh") else name
            anims = [a for a in opts.get("anims", "").split(",") if a]
            if shape in MODELS:
                model = MODELS[shape](sx, sy, sz)
                unknown = [a for a in anims if a not in model.anims]
                if unknown:
                    sys.exit("%s:%d: model %s has no animation %s" % (manifest, lineno, shape, ",".join(unknown)))
                write_model(outdir, base, model, material, anims)
                continue
            skeleton = base + ".skeleton" if anims else None
            write_mesh(os.path.join(outdir, base + ".mesh.xml"), verts, tris, material, skeleton, sy)
            if anims:
                write_skeleton(os.path.join(outdir, base + ".skeleton.xml"), anims,
                               float(opts.get("length", "1.0")), sy)


if __name__ == "__main__":
    main()
