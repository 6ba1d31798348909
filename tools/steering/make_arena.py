#!/usr/bin/env python3
"""Writes assets/scenes/SteeringArena.json: a walled ground with obstacles,
a few dozen enemy capsules pursuing one target, and the target walking laps
of the arena along an open path (it stops at the end, after about a minute).

Run from anywhere:  python3 tools/steering/make_arena.py
"""

import json
import math
from pathlib import Path

HALF = 14.0          # inner faces of the walls at +-HALF
WALL_HEIGHT = 2.0
ENEMIES = 36
OUT = Path(__file__).resolve().parents[2] / "assets" / "scenes" / "SteeringArena.json"


def box(name, centre, half, material, tag=None):
    obj = {
        "name": name,
        "position": list(centre),
        "components": [{"type": "BoxCollider", "size": [2 * h for h in half]}],
        "children": [{
            "name": "Visual",
            "scale": [2 * h for h in half],
            "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": material}],
        }],
    }
    if tag:
        obj["tag"] = tag
    return obj


def body_components(collider):
    return [
        {"type": "Rigidbody", "freezeRotationX": True, "freezeRotationZ": True},
        collider,
        {"type": "MovementAIRigidbodyCustom"},
        {"type": "SteeringBasicsCustom"},
    ]


def capsule_visual(material):
    # The collider is a capsule as tall as it is wide; the mesh is twice that.
    return {
        "name": "Visual",
        "scale": [1, 0.5, 1],
        "components": [{"type": "MeshFilter", "mesh": "Capsule"}, {"type": "MeshRenderer", "material": material}],
    }


def clear_of(obstacles, x, z, margin):
    for o in obstacles:
        (cx, _, cz), (hx, _, hz) = o
        dx = max(abs(x - cx) - hx, 0.0)
        dz = max(abs(z - cz) - hz, 0.0)
        if math.hypot(dx, dz) < margin:
            return False
    return True


def spawn_points(obstacles):
    """Spots on two rings around the middle, skipping any too near an obstacle."""
    points = []
    for ring, count in ((12.0, 28), (9.5, 24)):
        for k in range(count):
            angle = 2 * math.pi * (k + 0.5 * (ring < 10)) / count
            x, z = ring * math.cos(angle), ring * math.sin(angle)
            if clear_of(obstacles, x, z, 0.8):
                points.append((round(x, 3), round(z, 3)))
    return points[:ENEMIES]


def enemy(i, spot):
    components = body_components({"type": "CapsuleCollider", "radius": 0.5, "height": 1})
    components += [
        {"type": "PursueCustom"},
        {"type": "WallAvoidanceCustom"},
        {"type": "PursueAndWallAvoidUnitCustom", "target": "target"},
    ]
    return {
        "name": f"Enemy{i:02d}",
        "tag": "EnemyRed",
        "layer": "EnemiesRed",
        "position": [spot[0], 0.5, spot[1]],
        "components": components,
        "children": [capsule_visual("MachineBody")],
    }


def target():
    # Laps of a square inside the obstacles, about a minute of walking.
    lap = [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]]
    nodes = lap * 5 + [lap[0]]
    components = body_components({"type": "SphereCollider", "radius": 0.4})
    components += [
        {"type": "WallAvoidanceCustom"},
        {"type": "FollowPathCustom"},
        {"type": "WallAvoidanceUnitCustom", "path": {"nodes": nodes}},
    ]
    return {
        "name": "Target",
        "id": "target",
        "tag": "Player",
        # Layer 2 ("Ignore Raycast"): the enemies' casts look through it, so
        # they chase it instead of avoiding it as a wall.
        "layer": "Ignore Raycast",
        "position": [-5, 0.4, -5],
        "components": components,
        "children": [{
            "name": "Visual",
            "scale": [0.8, 0.8, 0.8],
            "components": [{"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "material": "Collector"}],
        }],
    }


def main():
    h = WALL_HEIGHT / 2
    walls = {
        "WallE": ((HALF + 0.5, h, 0), (0.5, h, HALF + 1), "Fence"),
        "WallW": ((-HALF - 0.5, h, 0), (0.5, h, HALF + 1), "Fence"),
        "WallN": ((0, h, HALF + 0.5), (HALF + 1, h, 0.5), "Fence"),
        "WallS": ((0, h, -HALF - 0.5), (HALF + 1, h, 0.5), "Fence"),
        "PillarNE": ((9, 1, 9), (1, 1, 1), "Soil"),
        "PillarSW": ((-9, 1, -9), (1, 1, 1), "Soil"),
        "BarNorth": ((0, 0.75, 7.5), (3, 0.75, 0.3), "Fence"),
        "BarEast": ((7.5, 0.75, -2), (0.3, 0.75, 3), "Fence"),
        "Block": ((0, 0.75, 0), (1.5, 0.75, 1.5), "Soil"),
    }
    objects = [box("Ground", (0, -0.5, 0), (HALF + 1, 0.5, HALF + 1), "Ground")]
    objects += [box(name, c, half, material, "Wall") for name, (c, half, material) in walls.items()]
    objects.append(target())
    spots = spawn_points([(c, half) for c, half, _ in walls.values()])
    assert len(spots) == ENEMIES, f"only {len(spots)} clear spawn spots"
    objects += [enemy(i, spot) for i, spot in enumerate(spots)]
    OUT.write_text(json.dumps({"objects": objects}, indent=1) + "\n")
    print(f"wrote {OUT}")


if __name__ == "__main__":
    main()
