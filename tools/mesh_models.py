"""The look of every actor: one builder per model, sized by its manifest row.

Each builder takes the row's full extents (sx, sy, sz), which are the actor's collision
size in mesh units, and returns a mesh_kit.Model whose animations move its parts.
+Z is the front, +Y is up, so the actor's right hand side is -X.
"""
import math

from mesh_kit import (Model, box, ellipsoid, hull, place, sphere_uv, spikes, torus, tube, wave)

GLOW = "glow"

# Colours: (r, g, b) or (r, g, b, GLOW) for parts that stay bright on every side.
BLUE = (0.16, 0.42, 0.98)
NAVY = (0.08, 0.14, 0.42)
WHITE = (0.95, 0.96, 1.0)
SKIN = (1.0, 0.84, 0.7)
HAIR = (1.0, 0.5, 0.12)
VISOR = (0.3, 1.0, 1.0, GLOW)
SCARF = (1.0, 0.18, 0.28)
JET = (1.0, 0.7, 0.2, GLOW)
BLACK = (0.05, 0.05, 0.08)


def clamp01(x):
    return max(0.0, min(1.0, x))


# ---------------------------------------------------------------- the player


def solvane(sx, sy, sz):
    """A light runner in a blue suit: visor and boot toes to the front, scarf and jets behind."""
    u = sy / 5.4
    m = Model()
    m.bone("hips", None, (0, -0.3 * u, 0))
    m.bone("torso", "hips", (0, -0.2 * u, 0))
    m.bone("head", "torso", (0, 1.5 * u, 0))
    m.bone("scarf", "torso", (0, 1.4 * u, -0.35 * u))
    for side, x in (("L", 1), ("R", -1)):
        m.bone("arm." + side, "torso", (0.62 * x * u, 1.2 * u, 0))
        m.bone("thigh." + side, "hips", (0.28 * x * u, -0.35 * u, 0))
        m.bone("shin." + side, "thigh." + side, (0.28 * x * u, -1.5 * u, 0))

    def P(*p):
        return tuple(c * u for c in p)

    m.add(box(P(0.8, 0.45, 0.5), P(0, -0.35, 0)), NAVY, "hips")
    m.add(place(tube(P(0, -0.15, 0), P(0, 1.3, 0), 0.38 * u, 0.52 * u), scale=(1, 1, 0.72)), BLUE, "torso")
    m.add(box(P(0.62, 0.5, 0.14), P(0, 0.9, 0.34)), WHITE, "torso")
    m.add(place(box(P(0.22, 0.22, 0.1)), P(0, 0.92, 0.43), rz=math.pi / 4), JET, "torso")
    m.add(box(P(0.62, 0.75, 0.32), P(0, 0.8, -0.48)), WHITE, "torso")
    for x in (-0.2, 0.2):
        m.add(tube(P(x, 0.48, -0.52), P(x, 0.18, -0.6), 0.12 * u, 0.17 * u, segs=6), JET, "torso")
    m.add(place(ellipsoid((0.55 * u, 0.6 * u, 0.56 * u)), P(0, 2.05, 0)), SKIN, "head")
    m.add(place(ellipsoid((0.6 * u, 0.62 * u, 0.6 * u), half=True), P(0, 2.12, -0.06), rx=-0.35), HAIR, "head")
    m.add(box(P(0.78, 0.2, 0.22), P(0, 2.08, 0.47)), VISOR, "head")
    m.add(place(torus(0.42 * u, 0.13 * u, segs=12, sides=5), P(0, 1.45, 0)), SCARF, "torso")
    m.add(place(box(P(0.36, 1.3, 0.08)), P(0, 0.85, -0.5), rx=0.25), SCARF, "scarf")
    m.add(place(box(P(0.3, 1.0, 0.08)), P(0.2, 0.6, -0.7), rx=0.45, rz=0.2), SCARF, "scarf")
    for side, x in (("L", 1), ("R", -1)):
        m.add(place(ellipsoid((0.27 * u, 0.24 * u, 0.27 * u), rings=6, segs=8), P(0.62 * x, 1.28, 0)),
              WHITE, "arm." + side)
        m.add(tube(P(0.62 * x, 1.2, 0), P(0.72 * x, 0.1, 0.05), 0.17 * u, 0.14 * u, segs=6), WHITE, "arm." + side)
        m.add(place(ellipsoid((0.19 * u, 0.19 * u, 0.19 * u), rings=5, segs=7), P(0.73 * x, -0.05, 0.08)),
              NAVY, "arm." + side)
        m.add(tube(P(0.28 * x, -0.35, 0), P(0.28 * x, -1.5, 0), 0.25 * u, 0.19 * u, segs=7), BLUE, "thigh." + side)
        m.add(tube(P(0.28 * x, -1.5, 0), P(0.28 * x, -2.4, 0), 0.19 * u, 0.15 * u, segs=7), WHITE, "shin." + side)
        m.add(box(P(0.36, 0.3, 0.78), P(0.28 * x, -2.55, 0.16)), NAVY, "shin." + side)
        m.add(box(P(0.3, 0.12, 0.2), P(0.28 * x, -2.5, 0.55)), VISOR, "shin." + side)

    def stride(p, legs, arms, lean, bob, kick, cycles=1):
        s = wave(p, 0, cycles)
        pose = {
            "hips": dict(t=(0, bob * u * wave(p, 0.25, 2 * cycles), 0)),
            "torso": dict(rx=lean, ry=0.1 * s * legs),
            "head": dict(rx=-lean * 0.6),
            "scarf": dict(rx=0.3 + 2.2 * lean + 0.2 * wave(p, 0, 2 * cycles), rz=0.15 * s),
            "arm.L": dict(rx=arms * s, rz=-0.12),
            "arm.R": dict(rx=-arms * s, rz=0.12),
            "thigh.L": dict(rx=-legs * s),
            "thigh.R": dict(rx=legs * s),
            "shin.L": dict(rx=legs * (0.3 + kick * max(0.0, wave(p, -0.25, cycles)))),
            "shin.R": dict(rx=legs * (0.3 + kick * max(0.0, wave(p, 0.25, cycles)))),
        }
        return pose

    m.anim("Walk", 1.0, lambda p: stride(p, 0.4, 0.35, 0.06, 0.06, 0.8))
    # Seen from the chase camera behind, the stride shows as heels kicking up and a bob.
    m.anim("Run", 0.6, lambda p: stride(p, 0.85, 0.75, 0.32, 0.16, 1.5))

    def turn(p, side):
        pose = stride(p, 0.85, 0.75, 0.32, 0.16, 1.5, cycles=2)
        bank = side * 0.4 * clamp01(p / 0.2)
        pose["hips"]["rz"] = bank * 0.5
        pose["torso"]["rz"] = bank
        pose["head"]["ry"] = -side * 0.45 * clamp01(p / 0.2)
        pose["arm.L" if side > 0 else "arm.R"]["rz"] = -side * 0.5
        return pose

    # Turning right is towards -X: the figure banks into the turn and looks where it goes.
    m.anim("RunTurnR", 1.2, lambda p: turn(p, 1), steps=24, loop=False)
    m.anim("RunTurnL", 1.2, lambda p: turn(p, -1), steps=24, loop=False)
    return m


def barrier(sx, sy, sz):
    """A faceted shell around the player, its texture wrapped around it like a globe."""
    m = Model()
    m.uv = sphere_uv
    m.bone("root", None, (0, 0, 0))
    m.add(ellipsoid((sx / 2, sy / 2, sz / 2), rings=8, segs=14), WHITE, "root")
    return m


# ---------------------------------------------------------------- enemies


def eyes(m, bone, r, at, spread, size, colour=WHITE, pupil=BLACK):
    for x in (-spread, spread):
        m.add(place(ellipsoid((size * r, size * 1.15 * r, size * 0.55 * r), rings=5, segs=8),
                    (at[0] + x * r, at[1] * r, at[2] * r)), colour, bone)
        m.add(place(ellipsoid((size * 0.5 * r, size * 0.6 * r, size * 0.3 * r), rings=4, segs=6),
                    (at[0] + x * r, at[1] * r, (at[2] + size * 0.4) * r)), pupil, bone)


def baller(sx, sy, sz):
    """A round hopping ball with two eyes, angry brows, a spiny crest and two feet."""
    r = min(sx, sy, sz) / 2
    orange = (1.0, 0.42, 0.12)
    m = Model()
    m.bone("body", None, (0, 0, 0))
    m.bone("crest", "body", (0, 0.65 * r, 0))
    m.bone("foot.L", None, (0.4 * r, -0.75 * r, 0))
    m.bone("foot.R", None, (-0.4 * r, -0.75 * r, 0))
    m.add(ellipsoid((0.8 * r, 0.74 * r, 0.8 * r), rings=8, segs=12), orange, "body")
    m.add(place(ellipsoid((0.55 * r, 0.3 * r, 0.4 * r), rings=5, segs=8), (0, -0.32 * r, 0.45 * r)),
          (1.0, 0.8, 0.45), "body")
    eyes(m, "body", r, (0, 0.2, 0.62), 0.26, 0.24)
    for x in (-1, 1):
        m.add(place(box((0.34 * r, 0.08 * r, 0.1 * r)), (x * 0.26 * r, 0.5 * r, 0.72 * r), rz=x * 0.45), BLACK, "body")
    for k, z in enumerate((0.25, -0.15, -0.5)):
        m.add(tube((0, 0.6 * r, z * r), (0, 0.98 * r, (z - 0.18) * r), 0.16 * r, 0, segs=5), (1.0, 0.9, 0.2), "crest")
    for side, x in (("L", 1), ("R", -1)):
        m.add(place(ellipsoid((0.22 * r, 0.15 * r, 0.32 * r), rings=5, segs=7), (x * 0.4 * r, -0.8 * r, 0.12 * r)),
              (0.35, 0.1, 0.05), "foot." + side)

    def walk(p):
        s = wave(p)
        return {
            "body": dict(t=(0, 0.12 * r * abs(s), 0), rz=0.14 * s, s=(1 + 0.05 * abs(s), 1 - 0.06 * abs(s), 1)),
            "crest": dict(rx=0.25 * wave(p, 0.25, 2)),
            "foot.L": dict(t=(0, 0.12 * r * max(0.0, s), 0.3 * r * s)),
            "foot.R": dict(t=(0, 0.12 * r * max(0.0, -s), -0.3 * r * s)),
        }

    m.anim("Walk", 0.6, walk)
    return m


def triangler(sx, sy, sz):
    """A flat purple arrowhead pointed forward, with flapping fins and a glowing tail."""
    r = min(sx, sy, sz) / 2
    m = Model()
    m.bone("body", None, (0, 0, 0))
    m.bone("wing.L", "body", (0.6 * r, 0, -0.5 * r))
    m.bone("wing.R", "body", (-0.6 * r, 0, -0.5 * r))
    m.bone("tail", "body", (0, 0, -0.45 * r))
    nose, left, right = (0, 0, 1.0 * r), (0.8 * r, 0, -0.62 * r), (-0.8 * r, 0, -0.62 * r)
    top, bottom = (0, 0.55 * r, -0.3 * r), (0, -0.32 * r, -0.3 * r)
    m.add(hull([nose, left, right, top, bottom], [(0, 3, 1), (0, 2, 3), (0, 1, 4), (0, 4, 2), (1, 3, 4), (3, 2, 4)]),
          (0.62, 0.28, 1.0), "body")
    m.add(tube((0, 0.03 * r, 0.7 * r), (0, 0, 1.08 * r), 0.1 * r, 0, segs=5), (1.0, 0.95, 0.3, GLOW), "body")
    for x in (-1, 1):
        m.add(place(box((0.22 * r, 0.05 * r, 0.09 * r)), (x * 0.14 * r, 0.17 * r, 0.32 * r), ry=x * 0.55, rx=-0.45),
              (1.0, 1.0, 0.3, GLOW), "body")
    for side, x in (("L", 1), ("R", -1)):
        wing = [(x * 0.5 * r, 0.04 * r, -0.2 * r), (x * 0.6 * r, 0.04 * r, -0.66 * r), (x * 1.0 * r, 0.04 * r, -0.98 * r),
                (x * 0.5 * r, -0.04 * r, -0.2 * r), (x * 0.6 * r, -0.04 * r, -0.66 * r), (x * 1.0 * r, -0.04 * r, -0.98 * r)]
        m.add(hull(wing, [(0, 1, 2), (3, 5, 4), (0, 3, 4, 1), (1, 4, 5, 2), (2, 5, 3, 0)]), (1.0, 0.35, 0.75), "wing." + side)
    m.add(place(ellipsoid((0.16 * r, 0.12 * r, 0.1 * r), rings=5, segs=8), (0, 0.02 * r, -0.5 * r)), (1.0, 0.6, 0.2, GLOW), "tail")

    def walk(p):
        s = wave(p)
        return {
            "wing.L": dict(rz=0.5 * s),
            "wing.R": dict(rz=-0.5 * s),
            "tail": dict(s=(1 + 0.6 * abs(s), 1 + 0.6 * abs(s), 1 + 2.0 * abs(s))),
            "body": dict(rz=0.1 * wave(p, 0.25), t=(0, 0.06 * r * s, 0)),
        }

    m.anim("Walk", 0.5, walk)
    return m


def cuber(sx, sy, sz):
    """A heavy steel block whose eight corner blocks breathe out and in around a green eye."""
    h = min(sx, sy, sz) / 2
    steel = (0.45, 0.58, 0.62)
    dark = (0.18, 0.24, 0.3)
    green = (0.3, 1.0, 0.45, GLOW)
    m = Model()
    m.bone("core", None, (0, 0, 0))
    m.bone("eye", "core", (0, 0.1 * h, 0.8 * h))
    m.add(box((1.6 * h, 1.6 * h, 1.6 * h)), steel, "core")
    for axis in range(3):
        for sign in (-1, 1):
            if axis == 2 and sign > 0:
                continue
            at = [0, 0, 0]
            at[axis] = sign * 0.8 * h
            size = [0.9 * h, 0.9 * h, 0.9 * h]
            size[axis] = 0.08 * h
            m.add(box(tuple(size), tuple(at)), (0.6, 0.75, 0.78), "core")
    m.add(box((1.0 * h, 0.26 * h, 0.1 * h), (0, 0.1 * h, 0.81 * h)), BLACK, "core")
    m.add(box((0.9 * h, 0.16 * h, 0.1 * h), (0, 0.1 * h, 0.84 * h)), green, "eye")
    m.add(box((0.8 * h, 0.1 * h, 0.08 * h), (0, -0.4 * h, 0.82 * h)), dark, "core")
    # The corners breathe out inside the collision box: at their widest (out 0.1 h) the green
    # corner lights reach 0.98 h, so that what is drawn is what is hit.
    k = 0
    for x in (-1, 1):
        for y in (-1, 1):
            for z in (-1, 1):
                name = "corner%d" % k
                m.bone(name, "core", (x * 0.62 * h, y * 0.62 * h, z * 0.62 * h))
                m.add(box((0.4 * h, 0.4 * h, 0.4 * h), (x * 0.62 * h, y * 0.62 * h, z * 0.62 * h)), dark, name)
                m.add(box((0.16 * h, 0.16 * h, 0.16 * h), (x * 0.8 * h, y * 0.8 * h, z * 0.8 * h)), green, name)
                k += 1

    def action(p):
        out = 0.5 + 0.5 * wave(p, -0.25)
        pose = {"eye": dict(s=(0.6 + 0.4 * out, 1.0, 1.0))}
        k = 0
        for x in (-1, 1):
            for y in (-1, 1):
                for z in (-1, 1):
                    d = 0.1 * h * out
                    pose["corner%d" % k] = dict(t=(x * d, y * d, z * d))
                    k += 1
        return pose

    m.anim("Action", 2.0, action, steps=16)
    return m


def chakram(sx, sy, sz):
    """A flat golden blade ring that spins around a red hub with a prow to the front."""
    r = min(sx, sz) / 2
    gold = (1.0, 0.78, 0.18)
    silver = (0.85, 0.9, 1.0)
    m = Model()
    m.bone("hub", None, (0, 0, 0))
    m.bone("tilt", "hub", (0, 0, 0))
    m.bone("ring", "tilt", (0, 0, 0))
    m.add(torus(0.7 * r, 0.12 * r, segs=24, sides=5, thick=0.1 * r), gold, "ring")
    for k in range(6):
        a = 2 * math.pi * k / 6
        pts = []
        for y in (0.06 * r, -0.06 * r):
            for rad, da in ((0.66 * r, 0.0), (0.66 * r, 0.5), (1.0 * r, 0.85)):
                pts.append((rad * math.cos(a + da), y, rad * math.sin(a + da)))
        m.add(hull(pts, [(0, 1, 2), (3, 5, 4), (0, 3, 4, 1), (1, 4, 5, 2), (2, 5, 3, 0)]), silver, "ring")
        m.add(place(box((0.62 * r, 0.06 * r, 0.08 * r)), (0.36 * r * math.cos(a + 0.5), 0, 0.36 * r * math.sin(a + 0.5)),
                    ry=-(a + 0.5)), gold, "ring")
    m.add(ellipsoid((0.3 * r, 0.22 * r, 0.3 * r), rings=6, segs=10), (0.9, 0.15, 0.15), "hub")
    m.add(tube((0, 0, 0.2 * r), (0, 0, 0.6 * r), 0.12 * r, 0, segs=5), (1.0, 0.9, 0.3, GLOW), "hub")
    m.add(place(ellipsoid((0.1 * r, 0.08 * r, 0.06 * r), rings=4, segs=6), (0, 0.16 * r, 0.22 * r)), (1.0, 1.0, 0.6, GLOW), "hub")

    # The spinning ring wobbles about its tilt, so that a chase camera low behind sees its face.
    def walk(p):
        return {"ring": dict(ry=-2 * math.pi * p), "tilt": dict(rx=0.3 * wave(p, 0, 1), rz=0.3 * wave(p, 0.25, 1)),
                "hub": dict(t=(0, 0.05 * r * wave(p, 0, 2), 0))}

    m.anim("Walk", 0.5, walk, steps=16)
    return m


def star(sx, sy, sz):
    """A golden star: a round core with one eye to the front and spikes that turn and pulse."""
    r = min(sx, sy, sz) / 2
    m = Model()
    m.bone("core", None, (0, 0, 0))
    m.bone("spikes", None, (0, 0, 0))
    m.add(ellipsoid((0.6 * r, 0.6 * r, 0.6 * r), rings=8, segs=12), (1.0, 0.85, 0.2), "core")
    m.add(place(ellipsoid((0.22 * r, 0.26 * r, 0.1 * r), rings=5, segs=8), (0, 0.08 * r, 0.56 * r)), WHITE, "core")
    m.add(place(ellipsoid((0.1 * r, 0.14 * r, 0.06 * r), rings=4, segs=6), (0, 0.08 * r, 0.63 * r)), BLACK, "core")
    m.add(spikes(14, 0.6 * r, 0.4 * r, 0.16 * r), (1.0, 0.55, 0.1), "spikes")

    def action(p):
        beat = wave(p, 0, 2)
        return {"spikes": dict(ry=2 * math.pi * p, s=(1 + 0.1 * beat,) * 3),
                "core": dict(s=(1 - 0.05 * beat,) * 3)}

    m.anim("Action", 2.0, action, steps=16)
    return m


def boss(sx, sy, sz):
    """A crimson armoured head with horns, a slit eye, a snapping jaw and a spinning halo."""
    r = min(sx, sy, sz) / 2
    crimson = (0.78, 0.1, 0.16)
    shell = (0.3, 0.05, 0.1)
    bone_white = (1.0, 0.95, 0.82)
    m = Model()
    m.bone("body", None, (0, 0, 0))
    m.bone("jaw", "body", (0, -0.2 * r, 0.1 * r))
    m.bone("halo", "body", (0, 0, 0))
    m.add(ellipsoid((0.76 * r, 0.66 * r, 0.78 * r), rings=9, segs=14), crimson, "body")
    m.add(place(ellipsoid((0.82 * r, 0.6 * r, 0.84 * r), rings=8, segs=14, half=True), (0, 0.08 * r, -0.06 * r)),
          shell, "body")
    for x in (-1, 1):
        m.add(tube((x * 0.38 * r, 0.5 * r, 0.1 * r), (x * 0.62 * r, 0.92 * r, -0.25 * r), 0.14 * r, 0, segs=6),
              bone_white, "body")
        m.add(tube((x * 0.7 * r, -0.05 * r, 0.1 * r), (x * 0.74 * r, -0.05 * r, 0.7 * r), 0.1 * r, 0.08 * r, segs=6),
              (0.2, 0.2, 0.25), "body")
    m.add(place(ellipsoid((0.34 * r, 0.2 * r, 0.12 * r), rings=5, segs=10), (0, 0.2 * r, 0.72 * r)),
          (1.0, 0.9, 0.1, GLOW), "body")
    m.add(box((0.06 * r, 0.3 * r, 0.06 * r), (0, 0.2 * r, 0.83 * r)), BLACK, "body")
    m.add(place(ellipsoid((0.58 * r, 0.22 * r, 0.55 * r), rings=6, segs=12, half=True), (0, -0.3 * r, 0.28 * r), rx=math.pi),
          (0.5, 0.06, 0.1), "jaw")
    for k in range(5):
        x = (k - 2) * 0.14 * r
        m.add(tube((x, -0.3 * r, 0.74 * r), (x, -0.12 * r, 0.76 * r), 0.06 * r, 0, segs=4), bone_white, "jaw")
    m.add(place(torus(0.93 * r, 0.045 * r, segs=32, sides=4), rx=0.35), (1.0, 0.45, 0.1, GLOW), "halo")

    def walk(p):
        return {"body": dict(t=(0, 0.04 * r * wave(p, 0, 2), 0)),
                "jaw": dict(rx=0.18 + 0.18 * wave(p, 0, 2)),
                "halo": dict(ry=2 * math.pi * p)}

    m.anim("Walk", 2.0, walk, steps=16)
    return m


def snake(sx, sy, sz):
    """A green snake head with red eyes and fangs, trailing a banded tail that winds."""
    r = min(sx, sy, sz) / 2
    green = (0.25, 0.8, 0.3)
    belly = (0.95, 0.9, 0.35)
    m = Model()
    m.bone("head", None, (0, 0, 0))
    m.bone("jaw", "head", (0, -0.2 * r, -0.3 * r))
    m.add(place(ellipsoid((0.72 * r, 0.52 * r, 1.0 * r), rings=7, segs=10), (0, 0.05 * r, 0.1 * r)), green, "head")
    for x in (-1, 1):
        m.add(place(ellipsoid((0.18 * r, 0.16 * r, 0.2 * r), rings=4, segs=6), (x * 0.42 * r, 0.35 * r, 0.45 * r)),
              (1.0, 0.15, 0.1, GLOW), "head")
        m.add(tube((x * 0.25 * r, -0.2 * r, 0.85 * r), (x * 0.25 * r, -0.55 * r, 0.9 * r), 0.08 * r, 0, segs=4),
              WHITE, "jaw")
    m.add(place(ellipsoid((0.6 * r, 0.18 * r, 0.85 * r), rings=5, segs=10), (0, -0.3 * r, 0.25 * r)), belly, "jaw")
    parent, z, rad = "head", -0.75 * r, 0.6 * r
    segments = 6
    for k in range(segments):
        name = "seg%d" % k
        m.bone(name, parent, (0, 0, z))
        colour = green if k % 2 == 0 else (0.15, 0.55, 0.2)
        m.add(place(ellipsoid((rad, rad * 0.85, 0.62 * r), rings=5, segs=8), (0, 0, z - 0.45 * r)), colour, name)
        m.add(place(box((rad * 0.8, rad * 0.4, 0.5 * r)), (0, -rad * 0.55, z - 0.45 * r)), belly, name)
        parent, z, rad = name, z - 0.8 * r, rad * 0.85
    m.add(tube((0, 0, z + 0.35 * r), (0, 0, z - 0.5 * r), rad, 0, segs=5), (0.9, 0.3, 0.2), parent)

    def slither(p, amp, cycles, rear=0.0, bite=0.0):
        pose = {"head": dict(ry=-0.15 * amp * wave(p, 0, cycles), rx=-rear),
                "jaw": dict(rx=bite)}
        for k in range(segments):
            pose["seg%d" % k] = dict(ry=amp * wave(p, -0.18 * (k + 1), cycles), rx=rear * (0.5 if k == 0 else 0.0))
        return pose

    m.anim("Walk", 1.2, lambda p: slither(p, 0.45, 1))

    def attack(p):
        lunge = math.sin(math.pi * p)
        return slither(p, 0.2, 2, rear=0.45 * lunge, bite=0.7 * lunge)

    m.anim("Attack", 0.6, attack)
    return m


def spear(sx, sy, sz):
    """A long turquoise shaft that flies broadside (+Z), filling its box: a polished blade along
    its front whose hot edge sweeps back from the middle, a dark head in the middle with a red
    eye looking ahead, gold caps at both ends, dark fins swept back above and below, and a pale
    wake streaming behind. The fins ripple, the wake stretches and the shaft banks and bobs as it
    flies, and in every pose every part stays inside the box: the ends leave room for the bank,
    the top and bottom for the bob, the fins for their swing."""
    hl, hh, hd = sx / 2, sy / 2, sz / 2
    turquoise = (0.3, 1.0, 0.95)
    dark = (0.06, 0.12, 0.3)
    fin = (0.05, 0.32, 0.4)
    gold = (1.0, 0.8, 0.3)
    # Polished: as bright on every side.
    silver = (0.92, 0.96, 1.0, GLOW)
    edge = (1.0, 0.82, 0.35, GLOW)
    wake = (0.6, 1.0, 0.95, GLOW)
    # Along the shaft, and the height of the fins there: lower towards the ends, which the bank
    # lifts and lowers the most.
    stations = ((-0.68, 0.6), (-0.3, 0.66), (0.3, 0.66), (0.68, 0.6))
    bank, bob, swing, stretch = 0.05, 0.05 * hh, 0.24, 0.45
    m = Model()
    m.bone("spear", None, (0, 0, 0))
    for k, (x, _) in enumerate(stations):
        m.bone("fin%d" % k, "spear", (x * hl, 0, 0))
    m.bone("wake", "spear", (0, 0, -0.2 * hd))

    m.add(tube((-0.9 * hl, 0, 0), (0.9 * hl, 0, 0), 0.3 * hh, 0.3 * hh, segs=8), turquoise, "spear")
    for x in (-0.84, -0.48, 0.48, 0.84):
        m.add(tube(((x - 0.025) * hl, 0, 0), ((x + 0.025) * hl, 0, 0), 0.34 * hh, 0.34 * hh, segs=8), dark, "spear")
    for s in (-1, 1):
        m.add(tube((s * 0.88 * hl, 0, 0), (s * 0.94 * hl, 0, 0), 0.42 * hh, 0.42 * hh, segs=8), gold, "spear")
        m.add(tube((s * 0.94 * hl, 0, 0), (s * 0.99 * hl, 0, 0), 0.42 * hh, 0.1 * hh, segs=8), gold, "spear")

    # The blade: one wedge each way from the middle, its edge forward and swept back.
    for s in (-1, 1):
        pts = [(0, 0, 0.88 * hd), (0, 0.2 * hh, 0.1 * hd), (0, -0.2 * hh, 0.1 * hd),
               (s * 0.86 * hl, 0, 0.44 * hd), (s * 0.86 * hl, 0.12 * hh, 0.05 * hd), (s * 0.86 * hl, -0.12 * hh, 0.05 * hd)]
        m.add(hull(pts, [(0, 1, 2), (3, 5, 4), (0, 3, 4, 1), (0, 2, 5, 3), (1, 4, 5, 2)]), silver, "spear")
        m.add(tube((0, 0, 0.9 * hd), (s * 0.86 * hl, 0, 0.46 * hd), 0.07 * hh, 0.04 * hh, segs=5), edge, "spear")

    # The head: a dark arrowhead over the middle, pointed ahead, with its eye at the nose, and
    # a keel under it.
    nose, left, right = (0, 0.3 * hh, 0.9 * hd), (0.17 * hl, 0.3 * hh, -0.7 * hd), (-0.17 * hl, 0.3 * hh, -0.7 * hd)
    top, bottom = (0, 0.85 * hh, -0.3 * hd), (0, -0.8 * hh, -0.3 * hd)
    m.add(hull([nose, left, right, top, bottom], [(0, 3, 1), (0, 2, 3), (0, 1, 4), (0, 4, 2), (1, 3, 4), (3, 2, 4)]),
          dark, "spear")
    m.add(place(ellipsoid((0.09 * hl, 0.12 * hh, 0.1 * hd), rings=4, segs=8), (0, 0.5 * hh, 0.42 * hd), rx=-0.5),
          (1.0, 0.2, 0.25, GLOW), "spear")

    # Fins swept back from the shaft, one up and one down at each station.
    for k, (x, height) in enumerate(stations):
        for y in (-1, 1):
            t = 0.04 * hl
            pts = [(x * hl - t, 0, 0.15 * hd), (x * hl - t, 0, -0.3 * hd), (x * hl - t, y * height * hh, -0.8 * hd),
                   (x * hl + t, 0, 0.15 * hd), (x * hl + t, 0, -0.3 * hd), (x * hl + t, y * height * hh, -0.8 * hd)]
            m.add(hull(pts, [(0, 1, 2), (3, 5, 4), (0, 3, 4, 1), (1, 4, 5, 2), (2, 5, 3, 0)]), fin, "fin%d" % k)

    # The wake: pale streaks off the back of the shaft, between the fins.
    for x in (-0.86, -0.49, 0.0, 0.49, 0.86):
        m.add(tube((x * hl, 0, -0.2 * hd), (x * hl, 0, -0.7 * hd), 0.24 * hh, 0, segs=5), wake, "wake")

    def walk(p):
        pose = {"spear": dict(t=(0, bob * wave(p, 0, 2), 0), rz=bank * wave(p, 0.25, 1)),
                "wake": dict(s=(1, 1, 1 + stretch * wave(p, 0, 4)))}
        for k in range(len(stations)):
            pose["fin%d" % k] = dict(rx=swing * wave(p, -0.25 * k))
        return pose

    m.anim("Walk", 0.8, walk, steps=16)
    return m


# ---------------------------------------------------------------- prefabs


def head(sx, sy, sz):
    """A round, friendly head facing +Z, for the head prefab; lit by the scene."""
    r = min(sx, sy, sz) / 2
    m = Model()
    m.baked = False
    m.bone("root", None, (0, 0, 0))
    m.add(ellipsoid((0.86 * r, 0.95 * r, 0.9 * r), rings=10, segs=16), (0.9, 0.75, 0.45), "root")
    for x in (-1, 1):
        m.add(place(ellipsoid((0.16 * r, 0.28 * r, 0.22 * r), rings=5, segs=8), (x * 0.86 * r, 0.05 * r, 0)),
              (0.85, 0.6, 0.4), "root")
        m.add(place(ellipsoid((0.17 * r, 0.2 * r, 0.1 * r), rings=5, segs=8), (x * 0.32 * r, 0.25 * r, 0.78 * r)),
              WHITE, "root")
        m.add(place(ellipsoid((0.08 * r, 0.1 * r, 0.06 * r), rings=4, segs=6), (x * 0.32 * r, 0.23 * r, 0.86 * r)),
              BLACK, "root")
        m.add(place(box((0.3 * r, 0.06 * r, 0.08 * r)), (x * 0.32 * r, 0.5 * r, 0.8 * r), rz=-x * 0.15),
              (0.35, 0.2, 0.1), "root")
    m.add(tube((0, 0.05 * r, 0.85 * r), (0, -0.05 * r, 1.0 * r), 0.14 * r, 0.06 * r, segs=6), (0.95, 0.65, 0.4), "root")
    m.add(place(box((0.42 * r, 0.07 * r, 0.08 * r)), (0, -0.38 * r, 0.8 * r)), (0.6, 0.15, 0.15), "root")
    return m


MODELS = {"solvane": solvane, "barrier": barrier, "baller": baller, "triangler": triangler, "cuber": cuber,
          "chakram": chakram, "star": star, "boss": boss, "snake": snake, "spear": spear, "head": head}
