#pragma once

// The one place where Ogre's float values meet ODE's double-precision arrays.
// Never cast a float array to dReal*: convert element by element here.

#include <OgreMatrix3.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <ode/ode.h>

#include <cmath>

namespace SceneObjects {

inline Ogre::Vector3 toOgre(const dReal* v) {
    return {Ogre::Real(v[0]), Ogre::Real(v[1]), Ogre::Real(v[2])};
}

// ODE stores quaternions as w, x, y, z.
inline Ogre::Quaternion toOgreQuaternion(const dReal* q) {
    return {Ogre::Real(q[0]), Ogre::Real(q[1]), Ogre::Real(q[2]), Ogre::Real(q[3])};
}

inline void toOde(const Ogre::Vector3& v, dVector3 out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 0;
}

inline void toOde(const Ogre::Quaternion& q, dQuaternion out) {
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

// Ogre's 3x3 rows into ODE's row-major 3x4 layout (the fourth column is padding).
inline void toOde(const Ogre::Matrix3& m, dMatrix3 out) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            out[row * 4 + col] = m[row][col];
        out[row * 4 + 3] = 0;
    }
}

inline bool isFinite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ODE normalises quaternions and aborts on a zero one. Ogre's nodes turn a zero one into NaN,
// and one whose length overflows a float into zero.
inline bool isUsableQuaternion(const Ogre::Quaternion& q) {
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
        return false;
    const Ogre::Real length = q.Norm();
    return std::isfinite(length) && length > 0;
}

// A zero or non-finite axis makes ODE abort when it normalises it.
inline bool isUsableAxis(const Ogre::Vector3& v) {
    return isFinite(v) && v.squaredLength() > 0;
}

// Parallel axes (also anti-parallel) leave joints that need two independent axes undefined.
inline bool areParallel(const Ogre::Vector3& a, const Ogre::Vector3& b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double cross = cx * cx + cy * cy + cz * cz;
    const double lengths = (ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz);
    return cross <= 1e-12 * lengths;
}

}
