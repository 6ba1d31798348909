#!/usr/bin/env python3
"""Writes the rescue levels and the templates they use: the enemies (red and
orange), the bomb and its effects, crates, explosive barrels. The main
scene's rescue pieces (pool rows, the enemy service, the camera shaker) come
from here too; tools/levels/make_levels.py puts them into the main scene and
runs this script's main().

Run from anywhere:  python3 tools/levels/make_rescue_levels.py
The output is deterministic; commit what it writes.

A rescue level is one hierarchy named ObjectsLevel<N> (its number is given
by SEQUENCE in sequence.py): a RescueLevelController on the root, the ally
group (its root tagged "Player", at an enemy's centre height, the stickmen
below it), a landing pad, spawn spots under an EnemySpawner, one
EnemyWaveSpawner, walls along a corridor, and obstacles (crates and
explosive barrels) under an ObstacleManager.

The yard of the leaf levels lies around x = 0 at y = 1.33. Rescue levels
play far to the side (x = 100) on their own floor, whose top is at y = 0.5:
the bomb draws its ground circle at a fixed height of 0.52.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from sequence import SEQUENCE  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

X0 = 100.0              # the rescue field's centre line
FLOOR_Y = 0.5           # top of the rescue floor
HALF_WIDTH = 8.0        # inner faces of the side walls at X0 +- HALF_WIDTH
ENEMY_RADIUS = 0.45
ENEMY_HEIGHT = 1.6
CENTRE_Y = FLOOR_Y + ENEMY_HEIGHT / 2   # an enemy's centre; the group's root stands here
BUMPER_RADIUS = ENEMY_RADIUS + 0.15
ALLY_REACH = 0.9
BOMB_RADIUS = 0.35
BLAST_RADIUS = 2.6

POOL_RED = 48
POOL_ORANGE = 32
POOL_BOMBS = 6

MATERIALS = {
    "RescueFloor": {"_BaseColor": "#C9B48A"},
    "RescueWall": {"_BaseColor": "#8C7A66"},
    "Ally": {"_Color": "#3C8CF0", "_BaseColor": "#3C8CF0"},
    "AllyFace": {"_BaseColor": "#F1D3B3"},
    "AllyLimb": {"_BaseColor": "#27344D"},
    "EnemyRed": {"_BaseColor": "#E0433A", "_SColor": "#8E1E22"},
    "EnemyOrange": {"_BaseColor": "#F39A2B", "_SColor": "#A85A12"},
    "LandingPad": {"_BaseColor": "#3DBE6B"},
    "LandingPadMark": {"_BaseColor": "#F4F1EA"},
    "Crate": {"_BaseColor": "#B7823F"},
    "RescueBarrel": {"_BaseColor": "#4B5561"},
    "BarrelBand": {"_BaseColor": "#F6C945"},
    "RescueBomb": {"_BaseColor": "#26292F"},
    "BombFuse": {"_BaseColor": "#F6C945"},
    "BombCircle": {"_BaseColor": "#FF8466"},
    "BombCircleFill": {"_BaseColor": "#DDA583"},
}

# Whisker casts see layer Default only: walls and obstacles, not the enemies
# (their own layers), the allies or the bombs.
WHISKER_MASK = 1

# Each level: how far the landing pad is, how fast the group walks, its
# allies, the spawn spots (x offset, z, at load?, count, per row), the waves
# (z of the spawner, then tag, count, per row, delay in whole seconds),
# walls (x offset, z, half x, half z), crates and barrels (x offset, z).
RESCUE_LEVELS = [
    {
        "pad": 48.0, "speed": 1.6, "allies": 3, "hint": "SWIPE TO THROW A BOMB",
        "spots": [(0, 13, True, 4, 2), (-4, 24, False, 3, 3), (4, 30, False, 3, 3)],
        "waves": (44, [("EnemyRed", 4, 2, 9), ("EnemyOrange", 4, 2, 8)]),
        "walls": [(-4.5, 18, 1.2, 0.3), (4.5, 36, 1.2, 0.3)],
        "crates": [(-2.5, 20), (3, 27)],
        "barrels": [(-1.5, 33), (0.5, 34.5), (2.5, 33)],
    },
    {
        "pad": 62.0, "speed": 1.6, "allies": 4, "hint": "SWIPE TO THROW",
        "spots": [(0, 12, True, 6, 3), (-5, 22, False, 4, 2), (5, 34, False, 4, 2), (0, 46, True, 6, 3)],
        "waves": (58, [("EnemyRed", 5, 3, 7), ("EnemyOrange", 5, 3, 8), ("EnemyRed", 5, 3, 8)]),
        "walls": [(-5, 17, 1.5, 0.3), (5, 28, 1.5, 0.3), (-4, 40, 1.2, 0.3)],
        "crates": [(3, 16), (-3, 30), (2.5, 43)],
        "barrels": [(-2, 24), (0, 25.2), (2, 24), (-1, 50), (1, 51)],
    },
    {
        "pad": 76.0, "speed": 1.7, "allies": 5, "hint": "SWIPE TO THROW",
        "spots": [(0, 12, True, 6, 3), (-5, 20, False, 4, 2), (5, 30, False, 4, 2), (0, 44, True, 6, 3),
                  (-5, 56, False, 4, 2), (5, 62, False, 4, 2)],
        "waves": (72, [("EnemyOrange", 5, 3, 8), ("EnemyRed", 5, 3, 9), ("EnemyOrange", 5, 3, 9),
                       ("EnemyRed", 5, 3, 9)]),
        "walls": [(-5, 16, 1.5, 0.3), (5, 26, 1.5, 0.3), (-5, 38, 1.5, 0.3), (5, 50, 1.5, 0.3)],
        "crates": [(2.5, 18), (-3, 33), (3, 47), (-2, 62)],
        "barrels": [(-2, 22), (0, 23.2), (2, 22), (-2.5, 52), (-0.5, 53.2), (1.5, 52)],
    },
]


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def visual(name, pos, scale, material, mesh="Cube", rot=(0, 0, 0), renderer="MeshRenderer", id=None,
           shadows=True):
    obj = {"name": name, "position": list(pos), "scale": list(scale),
           "components": [{"type": "MeshFilter", "mesh": mesh},
                          {"type": renderer, "material": material, "castShadows": shadows}]}
    if any(rot):
        obj["rotation"] = list(rot)
    if id:
        obj["id"] = id
    return obj


# ---------------------------------------------------------------- templates

def enemy(tag, layer, component, material, main, shade):
    return {
        "name": "Rescue" + tag, "tag": tag, "layer": layer,
        "components": [
            {"type": "Rigidbody", "mass": 1, "freezeRotationX": True, "freezeRotationZ": True},
            {"type": "CapsuleCollider", "radius": ENEMY_RADIUS, "height": ENEMY_HEIGHT},
            {"type": "MovementAIRigidbodyCustom"},
            {"type": "SteeringBasicsCustom", "maxVelocity": 3.2 if tag == "EnemyRed" else 3.8},
            {"type": "PursueCustom"},
            {"type": "WallAvoidanceCustom", "castMask": WHISKER_MASK},
            {"type": "PursueAndWallAvoidUnitCustom"},
            {"type": component, "white": "#FFFFFF", "mainColor": main, "shadowColor": shade,
             "capsuleRenderer": "capsule"},
        ],
        "children": [
            visual("Capsule", (0, 0, 0), (2 * ENEMY_RADIUS, ENEMY_HEIGHT / 2, 2 * ENEMY_RADIUS), material,
                   mesh="Capsule", id="capsule"),
            bumper(),
        ]}


def bumper():
    # The "Ball" round an enemy: an ally it runs into falls over. Its layer
    # meets the allies' reach only; steering casts pass through triggers.
    return {"name": "Bumper", "tag": "Ball", "layer": "EnemyBumpers",
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": BUMPER_RADIUS}]}


def particle(name, **fields):
    return {"name": name, "components": [dict({"type": "ParticleSystem", "playOnAwake": False}, **fields)]}


def bomb():
    # The ground circle grows to the blast's reach: a rim at its edge over a
    # paler patch, both flat on the floor, under the enemies' feet.
    circle = {"name": "Circle", "id": "circle", "children": [
        visual("Disc", (0, 0, 0), (1, 1, 1), "BombCircleFill", mesh="BombDisc", shadows=False),
        visual("Rim", (0, 0.004, 0), (1, 1, 1), "BombCircle", mesh="BombRing", shadows=False)]}
    return {
        "name": "RescueBomb", "tag": "Bomb", "layer": "TransparentFX",
        "components": [
            {"type": "Rigidbody", "mass": 1, "useGravity": False, "freezeRotationX": True,
             "freezeRotationY": True, "freezeRotationZ": True},
            {"type": "SphereCollider", "radius": BOMB_RADIUS},
            {"type": "BombController", "minCircleScale": 1, "maxCircleScale": 2 * BLAST_RADIUS,
             "circleMaxScaleTime": 3, "speedDecreaseToZeroTime": 3, "speed": 520, "explosionForce": 14,
             "effectSphereCollider": "blast", "circle": "circle", "explosionEffect1": "RescueExplosion",
             "circleEffect1": "circleFx1", "circleEffect2": "circleFx2", "delayBetweenStrikeEffects": 0.25},
        ],
        "children": [
            visual("Ball", (0, 0, 0), (2 * BOMB_RADIUS,) * 3, "RescueBomb", mesh="Sphere"),
            visual("Fuse", (0, BOMB_RADIUS, 0), (0.08, 0.1, 0.08), "BombFuse", mesh="Cylinder"),
            {"name": "Blast", "id": "blast", "layer": "TransparentFX",
             "components": [{"type": "SphereCollider", "isTrigger": True, "radius": BLAST_RADIUS}]},
            circle,
            dict(particle("CircleFx1", looping=True, duration=1, rateOverTime=18, startLifetime=0.5,
                          startSpeed=0.6, startSize=0.12, shapeRadius=0.3, startColor="#FFD27AC0"),
                 id="circleFx1"),
            dict(particle("CircleFx2", looping=False, duration=0.2, burstCount=40, rateOverTime=0,
                          startLifetime=0.6, startSpeed=5, startSize=0.25, shapeRadius=BLAST_RADIUS * 0.6,
                          startColor="#FF8A3CE0", gravity=2), id="circleFx2"),
        ]}


def small_templates():
    write("templates/RescueEnemyRed.json",
          enemy("EnemyRed", "EnemiesRed", "EnemyCapsuleRed", "EnemyRed", "#E0433A", "#8E1E22"))
    write("templates/RescueEnemyOrange.json",
          enemy("EnemyOrange", "EnemiesOrange", "EnemyCapsuleOrange", "EnemyOrange", "#F39A2B", "#A85A12"))
    write("templates/RescueBomb.json", bomb())
    write("templates/RescueExplosion.json", particle(
        "RescueExplosion", looping=False, duration=0.2, burstCount=60, rateOverTime=0, startLifetime=0.7,
        startSpeed=7, startSize=0.35, shapeRadius=0.4, startColor="#FFB347F0", gravity=3))
    # A barrel's blast leaves this behind; it removes itself once spent.
    barrel_fx = particle("RescueBarrelBlast", looping=False, duration=0.2, burstCount=50, rateOverTime=0,
                         startLifetime=0.8, startSpeed=6, startSize=0.3, shapeRadius=0.5,
                         startColor="#FF6A2AF0", gravity=3, playOnAwake=True)
    barrel_fx["components"].append({"type": "ParticleSystemAutoDestroy"})
    write("templates/RescueBarrelBlast.json", barrel_fx)


# ---------------------------------------------------------------- the main scene's part

def pool_items():
    return [
        {"objectToPool": "RescueEnemyRed", "amountToPool": POOL_RED, "shouldExpand": False,
         "isParticleSystem": False},
        {"objectToPool": "RescueEnemyOrange", "amountToPool": POOL_ORANGE, "shouldExpand": False,
         "isParticleSystem": False},
        {"objectToPool": "RescueBomb", "amountToPool": POOL_BOMBS, "shouldExpand": False,
         "isParticleSystem": False},
    ]


def main_scene_objects():
    # The bombs are thrown by swipes: SwipeManager publishes them.
    return [{"name": "EnemiesManager", "components": [{"type": "EnemiesManager"}]},
            {"name": "SwipeManager", "components": [{"type": "SwipeManager"}]}]


def camera_shaker():
    return {"type": "CameraShaker", "IdleAmplitude": 0.0, "IdleFrequency": 1.0, "DefaultShakeAmplitude": 0.5,
            "DefaultShakeFrequency": 10.0}


# ---------------------------------------------------------------- levels

def at(dx, z, y=0.0):
    return [X0 + dx, y, z]


def wall(name, dx, z, hx, hz, height=1.2):
    return {"name": name, "tag": "Wall", "position": at(dx, z, FLOOR_Y + height / 2),
            "components": [{"type": "BoxCollider", "size": [2 * hx, height, 2 * hz]}],
            "children": [visual("Visual", (0, 0, 0), (2 * hx, height, 2 * hz), "RescueWall")]}


def limb(name, pivot, length, width, phase):
    # Swings about its top (the pivot object's origin) while the figure walks.
    return {"name": name, "position": list(pivot),
            "components": [{"type": "ProceduralMotion", "parameter": "Running", "motion": "Swing",
                            "axis": [1, 0, 0], "amplitude": 24, "rate": 8, "phase": phase}],
            "children": [visual(name + "Part", (0, -length / 2, 0), (width, length / 2, width), "AllyLimb",
                                mesh="Capsule")]}


def stickman(i, x, z):
    # Feet on the floor: the group's root stands at an enemy's centre height.
    # The figure tips over about its feet while "isFalling" is on; the body
    # (the first skinned renderer) is what turns red.
    foot = FLOOR_Y - CENTRE_Y
    figure = {
        "name": "Figure", "position": [0, foot, 0],
        "components": [{"type": "ProceduralMotion", "parameter": "isFalling", "motion": "Tilt",
                        "axis": [1, 0, 0], "amplitude": -80}],
        "children": [
            visual("Body", (0, 0.95, 0), (0.36, 0.34, 0.3), "Ally", mesh="Capsule", renderer="SkinnedMeshRenderer"),
            visual("Head", (0, 1.52, 0), (0.34, 0.34, 0.34), "AllyFace", mesh="Sphere"),
            limb("LegL", (-0.1, 0.66, 0), 0.64, 0.13, 0),
            limb("LegR", (0.1, 0.66, 0), 0.64, 0.13, 3.1416),
            limb("ArmL", (-0.25, 1.2, 0), 0.56, 0.11, 3.1416),
            limb("ArmR", (0.25, 1.2, 0), 0.56, 0.11, 0),
        ]}
    # Its trigger is where an enemy's bumper knocks it over: wide enough to
    # reach past the group's body, which holds the enemies off a little way
    # round the allies.
    trigger = {"type": "SphereCollider", "isTrigger": True, "radius": ALLY_REACH, "center": [0, foot + 1.0, 0]}
    return {"name": "Stickman%d" % (i + 1), "layer": "AllyReach", "position": [x, 0, z],
            "components": [{"type": "Animator"}, {"type": "StickmanBlue"}, trigger], "children": [figure]}


def allies(n, speed):
    # The leading ally is the first child; the others follow in a wedge.
    spots = [(0, 0), (-0.8, -0.9), (0.8, -0.9), (-1.6, -1.8), (1.6, -1.8), (0, -1.8)]
    return {
        "name": "Allies", "id": "allies", "tag": "Player", "layer": "Ignore Raycast",
        "position": at(0, 0, CENTRE_Y),
        # A body the enemies bump into, so they crowd round the group instead
        # of walking through it; bombs pass through it (BombLauncher).
        "components": [{"type": "AllyManager", "speed": speed},
                       {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                       {"type": "BoxCollider", "center": [0, 0, -0.9], "size": [3.6, ENEMY_HEIGHT, 2.8]}],
        "children": [stickman(i, x, z) for i, (x, z) in enumerate(spots[:n])] + [
            {"name": "BombLauncher", "id": "launcher", "layer": "Ignore Raycast", "position": [0, FLOOR_Y + BOMB_RADIUS + 0.08 - CENTRE_Y, -2.6],
             "components": [{"type": "BombLauncher"}]}]}


def landing_pad(z):
    return {"name": "LandingPad", "tag": "LandingPad", "position": at(0, z, FLOOR_Y),
            "children": [visual("Pad", (0, 0.02, 0), (6, 0.02, 6), "LandingPad", mesh="Cylinder", shadows=False),
                         visual("Mark", (0, 0.05, 0), (3.4, 0.02, 0.6), "LandingPadMark", shadows=False),
                         visual("Mark2", (0, 0.05, 0), (0.6, 0.02, 3.4), "LandingPadMark", shadows=False)]}


def spawn_spot(i, dx, z, at_load, amount, row):
    return {"name": "Spot%d" % (i + 1), "position": at(dx, z, CENTRE_Y),
            "components": [{"type": "EnemySpawnerSpot", "enemyTagToSpawn": "EnemyRed", "spawnOnLevelLoad": at_load,
                            "amountToSpawn": amount, "amountInRow": row}]}


def crate(i, dx, z):
    return {"name": "Crate%d" % (i + 1), "tag": "Obstacle", "position": at(dx, z, FLOOR_Y + 0.45),
            "components": [{"type": "Rigidbody", "mass": 2},
                           {"type": "BoxCollider", "size": [0.9, 0.9, 0.9]},
                           {"type": "ObstacleController", "explosionForce": 12, "explosionRadius": 1.6}],
            "children": [visual("Visual", (0, 0, 0), (0.9, 0.9, 0.9), "Crate")]}


def barrel(i, dx, z):
    return {"name": "Barrel%d" % (i + 1), "position": at(dx, z, FLOOR_Y + 0.55),
            "components": [{"type": "Rigidbody", "isKinematic": True},
                           {"type": "CapsuleCollider", "radius": 0.4, "height": 1.1},
                           {"type": "ExplosiveObstacleController", "explosionForce": 14, "explosionRadius": 2.6,
                            "explosionEffect": "RescueBarrelBlast"}],
            "children": [visual("Visual", (0, 0, 0), (0.8, 0.55, 0.8), "RescueBarrel", mesh="Cylinder"),
                         visual("Band", (0, 0.15, 0), (0.84, 0.06, 0.84), "BarrelBand", mesh="Cylinder")]}


def rescue_level(slot, entry):
    pad = entry["pad"]
    start, end = -10.0, pad + 10.0
    length = end - start
    floor = {"name": "Floor", "position": at(0, (start + end) / 2, FLOOR_Y - 0.5),
             "components": [{"type": "BoxCollider", "size": [60, 1, length + 40]}],
             "children": [visual("Visual", (0, 0, 0), (60, 1, length + 40), "RescueFloor")]}
    side = HALF_WIDTH + 0.3
    walls = [wall("WallLeft", -side, (start + end) / 2, 0.3, length / 2),
             wall("WallRight", side, (start + end) / 2, 0.3, length / 2),
             wall("WallBack", 0, start, side, 0.3), wall("WallFront", 0, end, side, 0.3)]
    walls += [wall("Wall%d" % (i + 1), dx, z, hx, hz) for i, (dx, z, hx, hz) in enumerate(entry["walls"])]
    wave_z, waves = entry["waves"]
    children = [
        floor,
        {"name": "Walls", "children": walls},
        allies(entry["allies"], entry["speed"]),
        landing_pad(pad),
        {"name": "Spots", "id": "spots", "components": [{"type": "EnemySpawner", "enemyTag": "EnemyRed"}],
         "children": [spawn_spot(i, *s) for i, s in enumerate(entry["spots"])]},
        {"name": "Waves", "id": "waves", "position": at(0, wave_z, CENTRE_Y),
         "components": [{"type": "EnemyWaveSpawner", "enemyWaveSpots": [
             {"enemyTag": t, "amountToSpawn": n, "amountInRow": r, "delay": d} for t, n, r, d in waves]}]},
        {"name": "Obstacles", "id": "obstacles", "components": [{"type": "ObstacleManager"}],
         "children": [crate(i, *c) for i, c in enumerate(entry["crates"])] +
                     [barrel(i, *b) for i, b in enumerate(entry["barrels"])]},
    ]
    write("templates/ObjectsLevel%d.json" % slot, {
        "name": "ObjectsLevel%d" % slot,
        "components": [{"type": "RescueLevelController", "allyManager": "allies", "enemySpawners": ["spots"],
                        "enemyWaveSpawner": "waves", "obstacleManager": "obstacles", "bombLauncher": "launcher",
                        "hint": entry["hint"]}],
        "children": children})


def main():
    small_templates()
    for slot, (kind, index) in enumerate(SEQUENCE, start=1):
        if kind == "rescue":
            rescue_level(slot, RESCUE_LEVELS[index - 1])


if __name__ == "__main__":
    main()
