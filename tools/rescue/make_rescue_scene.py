#!/usr/bin/env python3
"""Writes the rescue mode's test scene and the templates it pools:

  assets/scenes/RescueTest.json          a walled yard with the enemy service, a pool of red and
                                         orange enemies, three allies walking toward a landing pad,
                                         a bomb, a plain obstacle, three explosive obstacles in a
                                         row, a wave spawner and the shaking camera
  assets/templates/EnemyCapsuleRed.json  a red enemy capsule with its pursuit unit
  assets/templates/EnemyCapsuleOrange.json
  assets/templates/ExplosionEffect.json  a one-shot burst that removes itself (the barrels')
  assets/templates/BombExplosionEffect.json  the bomb's own burst, kept and replayed

Nothing in the scene moves until a test (or a level flow) starts it: the allies stand, the wave
spawner waits for StartSpawn, the bomb rests.

Run from anywhere:  python3 tools/rescue/make_rescue_scene.py
"""

import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
HALF = 30.0              # inner faces of the walls at +-HALF
POOL_RED = 60
POOL_ORANGE = 20

# Layers by their numbers in assets/settings/project.json.
LAYER = {"Ignore Raycast": 2, "Player": 8, "EnemiesRed": 10, "EnemiesOrange": 11, "EnemiesDead": 12}


def mask_without(*names):
    """An all-layers cast mask without the named layers, as a signed 32-bit int."""
    bits = 0xFFFFFFFF
    for n in names:
        bits &= ~(1 << LAYER[n])
    return bits - (1 << 32) if bits >= 1 << 31 else bits


# Enemies do not take each other (or the allies, or the dead) for walls or ground: in a crowd they
# would otherwise swerve from every neighbour.
ENEMY_MASK = mask_without("Ignore Raycast", "EnemiesRed", "EnemiesOrange", "EnemiesDead")


def visual(mesh, material, scale, renderer="MeshRenderer", oid=None):
    obj = {
        "name": "Visual",
        "scale": scale,
        "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": renderer, "material": material}],
    }
    if oid:
        obj["id"] = oid
    return obj


def box(name, centre, half, material, tag=None, extra=None, static=True):
    obj = {
        "name": name,
        "position": list(centre),
        "static": static,
        "components": [{"type": "BoxCollider", "size": [2 * h for h in half]}] + (extra or []),
        "children": [visual("Cube", material, [2 * h for h in half])],
    }
    if tag:
        obj["tag"] = tag
    return obj


def enemy_template(colour):
    variant = "EnemyCapsule" + colour
    main, shade = {"Red": ("#D8383A", "#8E1F24"), "Orange": ("#F08A2C", "#A4561A")}[colour]
    return {
        "name": variant,
        "tag": "Enemy" + colour,
        "layer": "Enemies" + colour,
        "position": [0, 0.5, 0],
        "components": [
            {"type": "Rigidbody", "freezeRotationX": True, "freezeRotationZ": True},
            {"type": "CapsuleCollider", "radius": 0.5, "height": 1},
            {"type": "MovementAIRigidbodyCustom", "groundCheckMask": ENEMY_MASK},
            {"type": "SteeringBasicsCustom"},
            {"type": "PursueCustom"},
            {"type": "WallAvoidanceCustom", "castMask": ENEMY_MASK},
            {"type": "PursueAndWallAvoidUnitCustom"},
            {"type": variant, "white": "#F4F4F4", "mainColor": main, "shadowColor": shade,
             "capsuleRenderer": "visual"},
        ],
        "children": [visual("Capsule", "Enemy", [1, 0.5, 1], oid="visual")],
    }


def explosion_template(name, removes_itself):
    """A burst of sparks. The barrels' copies play at once and remove themselves once burnt out;
    the bomb keeps its one copy and replays it."""
    components = [{"type": "ParticleSystem", "looping": False, "playOnAwake": removes_itself, "duration": 0.3,
                   "burstCount": 24, "rateOverTime": 0, "startLifetime": 0.6, "startSpeed": 5,
                   "startSize": 0.3, "shapeRadius": 0.4, "startColor": "#FFB040"}]
    if removes_itself:
        components.append({"type": "ParticleSystemAutoDestroy"})
    return {"name": name, "components": components}


def stickman(i, x):
    # One skinned figure: it waddles as it walks and, while "isFalling" is on, tips over backwards
    # about its feet.
    figure = {
        "name": "Figure",
        "components": [{"type": "ProceduralMotion", "parameter": "isFalling", "motion": "Tilt",
                        "axis": [1, 0, 0], "amplitude": -80}],
        "children": [{
            "name": "Body",
            "position": [0, 0.9, 0],
            "scale": [0.5, 0.9, 0.5],
            "components": [{"type": "MeshFilter", "mesh": "Capsule"},
                           {"type": "SkinnedMeshRenderer", "material": "Stickman"},
                           {"type": "ProceduralMotion", "parameter": "", "motion": "Swing",
                            "axis": [0, 0, 1], "amplitude": 6, "rate": 9, "phase": i}],
        }],
    }
    return {
        "name": f"Stickman{i}",
        "position": [x, 0, 0],
        "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.4, "center": [0, 0.9, 0]},
            {"type": "StickmanBlue"},
            {"type": "Animator"},
        ],
        "children": [figure],
    }


def allies():
    # The group's root stands on the ground: it is what the enemies pursue, and a pursued point
    # below their centres keeps them walking (a point above would lift them off the ground).
    return {
        "name": "Allies",
        "tag": "Player",
        "layer": "Ignore Raycast",
        "position": [-15, 0, -20],
        "components": [{"type": "AllyManager", "speed": 1.5}],
        "children": [stickman(i, x) for i, x in enumerate((0, -1.2, 1.2))],
    }


def bomb():
    return {
        "name": "Bomb",
        "tag": "Bomb",
        "position": [0, 0.5, 0],
        "components": [
            {"type": "Rigidbody", "useGravity": False, "freezeRotationX": True, "freezeRotationY": True,
             "freezeRotationZ": True},
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "BombController", "speed": 400, "explosionForce": 12, "effectSphereCollider": "blast",
             "circle": "circle", "explosionEffect1": "BombExplosionEffect", "delayBetweenStrikeEffects": 0.5},
        ],
        "children": [
            {"name": "Blast", "id": "blast", "layer": "Ignore Raycast",
             "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 3}]},
            visual("Sphere", "Bomb", [1, 1, 1]),
        ],
    }


def obstacles():
    plain = box("Crate", (15, 0.5, -10), (0.5, 0.5, 0.5), "Soil", tag="Obstacle", static=False,
                extra=[{"type": "Rigidbody", "mass": 2, "freezeRotationX": True, "freezeRotationZ": True},
                       {"type": "ObstacleController", "explosionForce": 10, "explosionRadius": 3}])
    barrels = [
        box(f"Barrel{i}", (x, 0.5, -10), (0.4, 0.5, 0.4), "Barrel", static=False,
            extra=[{"type": "Rigidbody", "isKinematic": True},
                   {"type": "ExplosiveObstacleController", "explosionForce": 10, "explosionRadius": 3.5,
                    "explosionEffect": "ExplosionEffect"}])
        for i, x in enumerate((0, 3, 6))
    ]
    return {"name": "Obstacles", "components": [{"type": "ObstacleManager"}], "children": [plain] + barrels}


def scene():
    h = 1.0
    walls = {
        "WallN": ((0, h, HALF + 0.5), (HALF + 1, h, 0.5)),
        "WallS": ((0, h, -HALF - 0.5), (HALF + 1, h, 0.5)),
        "WallE": ((HALF + 0.5, h, 0), (0.5, h, HALF + 1)),
        "WallW": ((-HALF - 0.5, h, 0), (0.5, h, HALF + 1)),
    }
    objects = [
        {"name": "ObjectPooler", "components": [{"type": "ObjectPooler", "itemsToPool": [
            {"objectToPool": "EnemyCapsuleRed", "amountToPool": POOL_RED},
            {"objectToPool": "EnemyCapsuleOrange", "amountToPool": POOL_ORANGE},
        ]}]},
        {"name": "EnemiesManager", "components": [{"type": "EnemiesManager"}]},
        {"name": "VCam1", "tag": "VCam1", "position": [0, 20, -25], "rotation": [40, 0, 0],
         "components": [{"type": "VirtualCamera"}, {"type": "CameraShaker"}]},
        box("Ground", (0, -0.5, 0), (HALF + 1, 0.5, HALF + 1), "Ground"),
    ]
    objects += [box(name, c, half, "Fence", "Wall") for name, (c, half) in walls.items()]
    objects += [
        {"name": "LandingPad", "tag": "LandingPad", "position": [-15, 0, 25],
         "children": [visual("Cube", "Collector", [3, 0.1, 3])]},
        allies(),
        bomb(),
        # The bomb's ground circle: flat, under the bomb, growing as it slides.
        {"name": "BombCircle", "id": "circle", "position": [0, 0.52, 0],
         "children": [visual("Cylinder", "Collector", [1, 0.02, 1])]},
        obstacles(),
        {"name": "Waves", "position": [-10, 0.5, 10], "components": [{"type": "EnemyWaveSpawner", "enemyWaveSpots": [
            {"enemyTag": "EnemyRed", "amountToSpawn": 5, "amountInRow": 5, "delay": 1},
            {"enemyTag": "EnemyOrange", "amountToSpawn": 4, "amountInRow": 2, "delay": 3},
        ], "testAmountToSpawn": 5, "testAmountInRow": 5}]},
    ]
    return {"objects": objects}


def write(path, doc):
    path.write_text(json.dumps(doc, indent=1) + "\n")
    print(f"wrote {path}")


def main():
    write(ASSETS / "templates" / "EnemyCapsuleRed.json", enemy_template("Red"))
    write(ASSETS / "templates" / "EnemyCapsuleOrange.json", enemy_template("Orange"))
    write(ASSETS / "templates" / "ExplosionEffect.json", explosion_template("ExplosionEffect", True))
    write(ASSETS / "templates" / "BombExplosionEffect.json", explosion_template("BombExplosionEffect", False))
    write(ASSETS / "scenes" / "RescueTest.json", scene())


if __name__ == "__main__":
    main()
