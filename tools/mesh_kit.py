"""Building blocks of our character meshes: primitives, bones, baked shading and keyframes.

A Model is a set of flat-shaded, vertex-coloured triangles, each bound to one bone, plus
a skeleton and named animations. +Y is up and +Z is the front of every actor. The scenes
draw actors unlit, so each face's colour carries a fixed light from above and in front.
"""
import math

LIGHT = (0.35, 0.8, 0.5)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if n == 0 else (a[0] / n, a[1] / n, a[2] / n)


def rot_x(p, a):
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, a):
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, a):
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


def place(tris, at=(0, 0, 0), rx=0.0, ry=0.0, rz=0.0, scale=(1, 1, 1)):
    """Scales, then turns about x, y, z in that order, then moves a list of triangles."""
    out = []
    for tri in tris:
        pts = []
        for p in tri:
            p = (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
            p = rot_z(rot_y(rot_x(p, rx), ry), rz)
            pts.append(add(p, at))
        out.append(tuple(pts))
    return out


def outward(tri, inside):
    a, b, c = tri
    n = cross(sub(b, a), sub(c, a))
    centre = mul(add(add(a, b), c), 1 / 3)
    return (a, c, b) if dot(n, sub(centre, inside)) < 0 else tri


def ellipsoid(r=(1, 1, 1), rings=8, segs=12, half=False):
    """Low-poly ellipsoid about the origin (the upper half only with half=True)."""
    pts = {}
    top = rings // 2 if half else rings
    for i in range(top + 1):
        phi = math.pi * i / rings
        for j in range(segs):
            th = 2 * math.pi * j / segs
            pts[i, j] = (r[0] * math.sin(phi) * math.cos(th), r[1] * math.cos(phi),
                         r[2] * math.sin(phi) * math.sin(th))
    tris = []
    for i in range(top):
        for j in range(segs):
            a, b = pts[i, j], pts[i, (j + 1) % segs]
            c, d = pts[i + 1, j], pts[i + 1, (j + 1) % segs]
            if i > 0:
                tris.append((a, b, c))
            if i < rings - 1:
                tris.append((b, d, c))
    if half:
        ring = [pts[top, j] for j in range(segs)]
        for j in range(segs):
            tris.append((ring[j], ring[(j + 1) % segs], (0, 0, 0)))
    return [outward(t, (0, 0, 0)) for t in tris]


def box(size, at=(0, 0, 0)):
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    corners = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for q in quads:
        a, b, c, d = (corners[k] for k in q)
        tris += [outward((a, b, c), (0, 0, 0)), outward((a, c, d), (0, 0, 0))]
    return place(tris, at)


def tube(p0, p1, r0, r1, segs=8, caps=True):
    """A frustum from p0 (radius r0) to p1 (radius r1); a radius of 0 makes a point."""
    axis = norm(sub(p1, p0))
    helper = (1, 0, 0) if abs(axis[0]) < 0.9 else (0, 1, 0)
    u = norm(cross(axis, helper))
    v = cross(axis, u)
    inside = mul(add(p0, p1), 0.5)

    def circle(c, r):
        return [add(c, add(mul(u, r * math.cos(2 * math.pi * k / segs)),
                           mul(v, r * math.sin(2 * math.pi * k / segs)))) for k in range(segs)]

    a, b = circle(p0, r0), circle(p1, r1)
    tris = []
    for k in range(segs):
        k2 = (k + 1) % segs
        if r0 > 0:
            tris.append((a[k], a[k2], b[k]))
        if r1 > 0:
            tris.append((a[k2], b[k2], b[k]))
        if caps and r0 > 0:
            tris.append((p0, a[k2], a[k]))
        if caps and r1 > 0:
            tris.append((p1, b[k], b[k2]))
    return [outward(t, inside) for t in tris]


def torus(major, minor, segs=24, sides=6, thick=None):
    """A ring about the y axis; thick squashes the tube's height."""
    thick = minor if thick is None else thick
    tris = []

    def pt(i, j):
        u = 2 * math.pi * i / segs
        w = 2 * math.pi * j / sides
        rr = major + minor * math.cos(w)
        return (rr * math.cos(u), thick * math.sin(w), rr * math.sin(u))

    for i in range(segs):
        for j in range(sides):
            a, b = pt(i, j), pt(i + 1, j)
            c, d = pt(i, j + 1), pt(i + 1, j + 1)
            u = 2 * math.pi * (i + 0.5) / segs
            core = (major * math.cos(u), 0, major * math.sin(u))
            tris += [outward((a, b, c), core), outward((b, d, c), core)]
    return tris


def hull(points, faces):
    """A closed convex solid from its corner points and face index lists."""
    n = len(points)
    inside = mul(points[0], 0)
    for p in points:
        inside = add(inside, mul(p, 1 / n))
    tris = []
    for face in faces:
        for k in range(1, len(face) - 1):
            tris.append(outward((points[face[0]], points[face[k]], points[face[k + 1]]), inside))
    return tris


def spikes(count, radius, length, base, seed_turn=0.0):
    """Cones standing out of a sphere, spread evenly (golden-angle spiral)."""
    tris = []
    for k in range(count):
        y = 1 - 2 * (k + 0.5) / count
        r = math.sqrt(max(0.0, 1 - y * y))
        th = k * math.pi * (3 - math.sqrt(5)) + seed_turn
        d = (r * math.cos(th), y, r * math.sin(th))
        tris += tube(mul(d, radius * 0.9), mul(d, radius + length), base, 0, segs=5)
    return tris


class Model:
    def __init__(self):
        self.bones = []          # (name, parent or None, pivot in model space)
        self.faces = []          # (triangle, colour, bone index)
        self.anims = {}          # name -> (length, keys: list of (time, {bone: Pose}))
        self.uv = None           # point -> (u, v); by default each face shows the whole texture
        self.baked = True        # False for meshes drawn under the scene's lights

    def bone(self, name, parent, pivot):
        self.bones.append((name, parent, pivot))
        return name

    def bone_index(self, name):
        for k, b in enumerate(self.bones):
            if b[0] == name:
                return k
        raise KeyError(name)

    def add(self, tris, colour, bone):
        k = self.bone_index(bone)
        for t in tris:
            self.faces.append((t, colour, k))

    def anim(self, name, length, pose_at, steps=12, loop=True):
        """pose_at(phase 0..1) -> {bone: dict(rx, ry, rz, t=(x, y, z), s=(x, y, z))}."""
        keys = []
        for s in range(steps + 1):
            phase = s / steps
            keys.append((length * phase, pose_at(0.0 if (loop and s == steps) else phase)))
        self.anims[name] = (length, keys)


def sphere_uv(p):
    """Longitude and latitude, so that a tiling texture wraps a round shell."""
    r = math.sqrt(dot(p, p)) or 1.0
    return (math.atan2(p[2], p[0]) / (2 * math.pi) + 0.5, math.acos(max(-1.0, min(1.0, p[1] / r))) / math.pi)


def face_uvs(model, tri):
    if model.uv is None:
        return ((0.5, 0.05), (0.05, 0.95), (0.95, 0.95))
    uvs = [list(model.uv(p)) for p in tri]
    # A face across the seam would stretch over the whole texture: keep its u together.
    if max(uv[0] for uv in uvs) - min(uv[0] for uv in uvs) > 0.5:
        for uv in uvs:
            if uv[0] < 0.5:
                uv[0] += 1.0
    return [tuple(uv) for uv in uvs]


def shade(colour, tri, baked=True):
    if not baked:
        return tuple(colour[:3])
    n = norm(cross(sub(tri[1], tri[0]), sub(tri[2], tri[0])))
    k = 0.52 + 0.18 * n[1] + 0.36 * max(0.0, dot(n, norm(LIGHT)))
    if len(colour) > 3 and colour[3] == "glow":
        k = 0.9 + 0.1 * k
    return tuple(min(1.0, c * k) for c in colour[:3])


def quat(rx, ry, rz):
    """Rotation about x, then y, then z (matches place())."""
    def q_axis(axis, a):
        s = math.sin(a / 2)
        return (math.cos(a / 2), axis[0] * s, axis[1] * s, axis[2] * s)

    def q_mul(a, b):
        w1, x1, y1, z1 = a
        w2, x2, y2, z2 = b
        return (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
                w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)

    return q_mul(q_axis((0, 0, 1), rz), q_mul(q_axis((0, 1, 0), ry), q_axis((1, 0, 0), rx)))


def axis_angle(q):
    w, x, y, z = q
    w = max(-1.0, min(1.0, w))
    angle = 2 * math.acos(w)
    s = math.sqrt(max(0.0, 1 - w * w))
    if s < 1e-6:
        return 0.0, (1.0, 0.0, 0.0)
    return angle, (x / s, y / s, z / s)


def wave(phase, shift=0.0, cycles=1):
    return math.sin(2 * math.pi * (phase * cycles + shift))
