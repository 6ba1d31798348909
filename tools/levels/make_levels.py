#!/usr/bin/env python3
"""Writes the game's scene documents: the main scene, the leaf level
templates and the small templates they use (leaf, flying leaf, ripple), plus the
project settings. The level pictures come from tools/pictures.

Run from anywhere:  python3 tools/levels/make_levels.py
The output is deterministic; commit what it writes.

A level template is one hierarchy named ObjectsLevel<N>: a LevelController
on the root, three areas (each a LeavesSpawner + SpawnAreaBoundaries +
RandomRipples on a flat 11 x 11 grid mesh) laid one behind another along +z,
and two gates. The machine may drive up to z = 21, 47.3 and 73.7 as the
areas open, so areas end at those lines and the gates stand just beyond.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_rescue_levels as rescue  # noqa: E402
from sequence import SEQUENCE  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

GROUND_Y = 1.33          # the yard's surface; leaves lie at 1.38
AREA_ASPECT = 1.5        # depth / width: the pictures are 2:3, drawn upright
AREA_ENDS = [21.0, 47.3, 73.7]   # forward limits of the machine per open area
GATE_GAP = 1.9                   # gate stands this far past an area's end (clear of the intake)

# Per leaf level (the k of ("leaf", k) in SEQUENCE): the areas' width (their depth follows from the pictures' shape)
# and the leaf spacing. This sets the pace: the built-in player clears rows
# 2.9 m apart (the mouth below, less an overlap) at 6.8 m/s while gathering,
# so an area's time grows with its width times its depth. With these values
# the built-in player finishes level 1 in about 43 s (a new player, 1.4 times
# as long, in about a minute) and each later level some 5 s later than the
# one before, level 5 in about 60 s. `leafgame --check-levels` prints what
# each level plays like. Level 5 holds the most leaves (about 11,300).
LEVELS = {  # leaf level: (width, spacing)
    1: (11.5, 0.38),
    2: (12.1, 0.35),
    3: (12.7, 0.33),
    4: (13.3, 0.31),
    5: (14.0, 0.28),
}
POOL_LEAVES = 12000

# The machine: its speed, how much it slows while gathering, and its mouth
# (the trigger that swallows leaves), as wide as the intake drawn in front.
MACHINE_SPEED = 8.5
GATHERING_SLOW_DOWN = 0.8
MOUTH_WIDTH = 3.6


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def rect(name, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5), comps=(), children=(),
         active=True, id=None):
    o = {"name": name, "layer": "UI",
         "components": [{"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                         "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}]
         + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    if id:
        o["id"] = id
    return o


def image(color, raycast=True, sprite=None):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    return c


def text(value, size, color="#FFFFFF", alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": alignment}


def button(method):
    return {"type": "Button", "target": "gameController", "component": "GameController", "method": method}


CLICK_SOUND = {"type": "ButtonClickSound"}


def box(name, pos, scale, material, rot=(0, 0, 0), extra=(), mesh="Cube", children=(), id=None):
    o = {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
         "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]
         + list(extra)}
    if children:
        o["children"] = list(children)
    if id:
        o["id"] = id
    return o


# ---------------------------------------------------------------- settings

def settings():
    write("settings/project.json", {
        "tags": ["Untagged", "MainCamera", "Leaf", "Player", "LeavesCollectorMachine", "LandingPad", "VCam1",
                 "EnemyRed", "EnemyOrange", "Obstacle", "Bomb", "Wall", "Ball", "Ripple"],
        "layers": {"0": "Default", "1": "TransparentFX", "2": "Ignore Raycast", "4": "Water", "5": "UI",
                   "8": "Player", "9": "Leaf", "10": "EnemiesRed", "11": "EnemiesOrange", "12": "EnemiesDead",
                   # A rescue level lets these two meet each other only (RescueLevelController).
                   "13": "AllyReach", "14": "EnemyBumpers"},
    })
    write("settings/materials.json", {
        "Default": {"_BaseColor": "#FFFFFF"},
        "Leaf": {"_BaseColor": "#FFFFFF"},
        "Grass": {"_BaseColor": "#5FA845"},
        "Ground": {"_BaseColor": "#7DBA5A"},
        "Soil": {"_BaseColor": "#8A6A45"},
        "Fence": {"_BaseColor": "#F2E6D0"},
        "Gate": {"_BaseColor": "#E2A23B"},
        "MachineBody": {"_BaseColor": "#E8463C"},
        "MachineDark": {"_BaseColor": "#33363D"},
        "MachineBox": {"_BaseColor": "#F6C945"},
        "MachineMouth": {"_BaseColor": "#2C2F36"},
        "Collector": {"_BaseColor": "#3C7DE8"},
        "FlyingLeaf": {"_BaseColor": "#E8A33C"},
        **rescue.MATERIALS,
        # The rescue mode's (tools/rescue/make_rescue_scene.py).
        "Enemy": {"_BaseColor": "#D8383A", "_SColor": "#8E1F24"},
        "Stickman": {"_BaseColor": "#3C7DE8", "_Color": "#3C7DE8"},
        "Bomb": {"_BaseColor": "#2C2F36"},
        "Barrel": {"_BaseColor": "#D9472B"},
    })


# ---------------------------------------------------------------- small templates

def small_templates():
    write("templates/Leaf.json", {
        "name": "Leaf", "tag": "Leaf", "layer": "Leaf", "scale": [0.26, 0.26, 0.26],
        "components": [
            {"type": "MeshFilter", "mesh": "Leaf"},
            {"type": "MeshRenderer", "material": "Leaf", "castShadows": False},
            {"type": "BoxCollider", "size": [1, 0.16, 1], "bulk": True},
        ]})
    # Thrown into the collector truck; no collider, not pooled.
    write("templates/FlyingLeaf.json", {
        "name": "FlyingLeaf", "scale": [0.3, 0.3, 0.3],
        "components": [{"type": "MeshFilter", "mesh": "Leaf"},
                       {"type": "MeshRenderer", "material": "FlyingLeaf", "castShadows": False}]})
    write("templates/Ripple.json", {
        "name": "Ripple", "tag": "Ripple",
        "components": [{"type": "ParticleSystem", "looping": False, "duration": 0.3, "burstCount": 10,
                        "rateOverTime": 0, "startLifetime": 0.7, "startSpeed": 1.4, "startSize": 0.12,
                        "shapeRadius": 0.1, "startColor": "#FFFFFFC0"}]})


# ---------------------------------------------------------------- levels

def gate(index, width):
    """A gate across the yard, as wide as the level's areas: two wings hinged
    at the side posts that swing forward, open. The posts stand at the sides
    only, so the middle is clear for the machine once the wings are open."""
    half = width / 2
    wing = half - 0.3
    name = "gate%d" % (index + 1)
    posts = [box("Post%d" % i, (x, 0.9, 0), (0.45, 1.8, 0.45), "Fence") for i, x in
             enumerate([-half - 0.3, half + 0.3])]
    return {
        "name": "Gate%d" % (index + 1), "id": name, "position": [0, GROUND_Y, AREA_ENDS[index] + GATE_GAP],
        "components": [{"type": "DoorController", "panel": name + "WingL", "secondPanel": name + "WingR",
                        "openAngle": -105, "duration": 0.8}],
        "children": posts + [
            {"name": "WingL", "id": name + "WingL", "position": [-half, 0, 0],
             "children": [box("Board", (wing / 2, 0.75, 0), (wing, 1.1, 0.16), "Gate")]},
            {"name": "WingR", "id": name + "WingR", "position": [half, 0, 0],
             "children": [box("Board", (-wing / 2, 0.75, 0), (wing, 1.1, 0.16), "Gate")]},
        ]}


def area(index, level, width, spacing):
    depth = width * AREA_ASPECT
    end = AREA_ENDS[index]
    return {
        "name": "Area%d" % (index + 1), "id": "area%d" % (index + 1),
        "position": [0, GROUND_Y, end - depth / 2],
        "components": [
            {"type": "MeshFilter", "mesh": "Plane%gx%g" % (width, depth)},
            {"type": "MeshRenderer", "material": "Soil", "castShadows": False},
            {"type": "SpawnAreaBoundaries"},
            {"type": "LeavesSpawner", "amount": 100000, "leafTagToSpawn": "Leaf",
             "distanceBetweenLeaves": spacing, "chanceToNotSpawnLeaf": 101,
             "image": "level%d_area%d" % (level, index + 1)},
            {"type": "RandomRipples", "rippleTagToSpawn": "Ripple"},
        ]}


def level(n, leaf, width, spacing):
    children = [area(i, leaf, width, spacing) for i in range(3)]
    children += [gate(i, width) for i in range(2)]
    children.append(box("EndFence", (0, GROUND_Y + 0.9, AREA_ENDS[2] + GATE_GAP), (width + 1, 1.8, 0.3), "Fence"))
    write("templates/ObjectsLevel%d.json" % n, {
        "name": "ObjectsLevel%d" % n,
        "components": [{"type": "LevelController", "percentToPassTheArea": 95,
                        "leavesSpawners": ["area1", "area2", "area3"],
                        "randomRipples": ["area1", "area2", "area3"],
                        "doorControllers": ["gate1", "gate2"]}],
        "children": children})


# ---------------------------------------------------------------- main scene

# While the machine's animator has "Running" on: its wheels roll about their
# axle (the machine's x), 2.2 turns a second, and the rest of it hums.
ROLL = {"type": "ProceduralMotion", "parameter": "Running", "motion": "Spin", "axis": [1, 0, 0], "rate": 2.2}
HUM = {"type": "ProceduralMotion", "parameter": "Running", "motion": "Hum", "rate": 17, "amplitude": 0.035}


def machine():
    return {
        "name": "Player", "id": "player", "tag": "Player", "layer": "Player", "position": [0, GROUND_Y, -5.6],
        "components": [
            {"type": "PlayerController", "speed": MACHINE_SPEED, "roationSpeed": 10,
             "coefOfLeafCollectSlowDown": GATHERING_SLOW_DOWN, "floatingJoystick": "joystick",
             "followCamera": "followCam", "leavesParticleSystem": "gatherFx", "boxStorage": "box",
             "boxScalePivot": "boxPivot", "maxAmountOfLeafBunches": 15, "leavesInBunch": 300,
             "minBoxScale": 0.5, "maxBoxScale": 2.0, "scaleBoxDuration": 1.0},
            {"type": "Animator"},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.8, 1.2, 2.4]},
        ],
        "children": [
            box("Body", (0, 0.55, 0), (1.8, 0.7, 2.2), "MachineBody", extra=[HUM]),
            box("Cabin", (0, 1.15, -0.3), (1.3, 0.6, 1.1), "MachineDark", extra=[HUM]),
            box("WheelFL", (-0.95, 0.35, 0.7), (0.7, 0.3, 0.7), "MachineDark", rot=(0, 0, 90), mesh="Cylinder",
                extra=[ROLL]),
            box("WheelFR", (0.95, 0.35, 0.7), (0.7, 0.3, 0.7), "MachineDark", rot=(0, 0, 90), mesh="Cylinder",
                extra=[ROLL]),
            box("WheelBL", (-0.95, 0.35, -0.7), (0.7, 0.3, 0.7), "MachineDark", rot=(0, 0, 90), mesh="Cylinder",
                extra=[ROLL]),
            box("WheelBR", (0.95, 0.35, -0.7), (0.7, 0.3, 0.7), "MachineDark", rot=(0, 0, 90), mesh="Cylinder",
                extra=[ROLL]),
            box("Intake", (0, 0.3, 1.45), (MOUTH_WIDTH - 0.2, 0.5, 0.6), "MachineMouth", extra=[HUM]),
            # The box grows about its pivot at the machine's back.
            {"name": "BoxPivot", "id": "boxPivot", "position": [0, 0.9, -1.1]},
            # The box's own scale is what grows (0.5 to 2); its crate is sized
            # so that the full box still fits the machine's width.
            {"name": "Box", "id": "box", "position": [0, 1.15, -0.85], "scale": [0.5, 0.5, 0.5],
             "children": [box("Crate", (0, 0.3, 0), (0.9, 0.6, 0.75), "MachineBox", extra=[HUM])]},
            {"name": "Mouth", "layer": "Default", "position": [0, 0.1, 1.6],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [MOUTH_WIDTH, 0.8, 1.0]},
                            {"type": "LeafCollector"},
                            {"type": "PlayerLeavesTransmitter", "leafPrefab": "FlyingLeaf"}]},
            {"name": "GatherFx", "id": "gatherFx", "position": [0, 1.6, -0.6],
             "components": [{"type": "ParticleSystem", "looping": True, "duration": 1, "rateOverTime": 60,
                             "startLifetime": 0.5, "startSpeed": 2.5, "startSize": 0.14, "shapeRadius": 0.3,
                             "gravity": 6}]},
        ]}


def ui():
    panel_colour = "#1E2A3AD8"
    joystick = rect("Joystick", (0, 0), (1, 0.82), comps=[
        image("#00000000"),
        {"type": "FloatingJoystick", "background": "joyBg", "handle": "joyHandle", "handleRange": 1,
         "deadZone": 0}], id="joystick", children=[
        rect("Background", (0.5, 0.5), (0.5, 0.5), size=(300, 300), id="joyBg",
             comps=[image("#FFFFFF50", raycast=False, sprite="ring")], children=[
                 rect("Handle", (0.5, 0.5), (0.5, 0.5), size=(140, 140), id="joyHandle",
                      comps=[image("#FFFFFFC0", raycast=False, sprite="disc")])])])
    level_text = rect("LevelText", (0.5, 1), (0.5, 1), pos=(0, -110), size=(600, 120), id="levelText",
                      comps=[text("LEVEL 1", 72)])
    settings_button = rect("SettingsButton", (1, 1), (1, 1), pos=(-90, -110), size=(120, 120),
                           comps=[image("#FFFFFFD0", sprite="gear"), button("SettingButtonMenu"), CLICK_SOUND])
    swipe = rect("SwipeHelpPanel", (0, 0), (1, 1), id="swipeHelp", active=True, children=[
        rect("Hand", (0.5, 0.3), (0.5, 0.3), size=(140, 170), id="hand",
             comps=[image("#FFFFFF", raycast=False, sprite="hand")])])
    hollaby = rect("HollabyText", (0.5, 0.5), (0.5, 0.5), pos=(0, 260), size=(900, 140), id="hollaby",
                   comps=[text("HOLD & DRAG TO CLEAN", 64, "#FFF4C2")])

    def panel(name, pid, title, label, method, rows=(), title_y=220, button_y=-120, ids=(None, None),
              colour=panel_colour):
        return rect(name, (0, 0), (1, 1), id=pid, active=False, comps=[image(colour)], children=[
            rect("Title", (0.5, 0.5), (0.5, 0.5), pos=(0, title_y), size=(900, 160), comps=[text(title, 90)],
                 id=ids[0]),
            *rows,
            rect("Button", (0.5, 0.5), (0.5, 0.5), pos=(0, button_y), size=(520, 170),
                 comps=[image("#4CC26A"), button(method), CLICK_SOUND], id=ids[1],
                 children=[rect("Label", (0, 0), (1, 1), comps=[text(label, 64)])])])

    # The settings panel's switches: a label and a track with a knob that sits
    # right when the setting is on (the SettingsSwitch colours the track).
    def switch_row(label, setting, y):
        knob_id = "knob_" + setting
        return rect(label.title() + "Row", (0.5, 0.5), (0.5, 0.5), pos=(0, y), size=(760, 110), children=[
            rect("Label", (0, 0.5), (0, 0.5), pos=(230, 0), size=(460, 110),
                 comps=[text(label, 60, alignment="MiddleLeft")]),
            rect("Switch", (1, 0.5), (1, 0.5), pos=(-110, 0), size=(190, 96),
                 comps=[image("#737F8F"), {"type": "SettingsSwitch", "setting": setting, "knob": knob_id,
                                           "knobOffX": -46, "knobOnX": 46}],
                 children=[rect("Knob", (0.5, 0.5), (0.5, 0.5), size=(80, 80), id=knob_id,
                                comps=[image("#FFFFFF", raycast=False, sprite="disc")])])])

    switches = [switch_row("SOUND", "sound", 170), switch_row("MUSIC", "music", 30),
                switch_row("VIBRATION", "vibration", -110)]
    # Fills toward the next gate; the gate icons sit at one and two thirds.
    progress = rect("ProgressBar", (0.5, 1), (0.5, 1), pos=(0, -205), size=(640, 34), id="progressBar", comps=[
        image("#1E2A3AC8", raycast=False),
        {"type": "Slider", "value": 0, "minValue": 0, "maxValue": 1, "fillRect": "progressFill"}], children=[
            rect("Fill", (0, 0), (0, 1), id="progressFill", comps=[image("#F6C945", raycast=False)]),
            rect("Gate1", (1 / 3, 0.5), (1 / 3, 0.5), size=(58, 58), id="gateIcon1",
                 comps=[image("#FFFFFF8C", raycast=False, sprite="disc")]),
            rect("Gate2", (2 / 3, 0.5), (2 / 3, 0.5), size=(58, 58), id="gateIcon2",
                 comps=[image("#FFFFFF8C", raycast=False, sprite="disc")])])

    canvas = {"name": "Canvas", "layer": "UI",
              "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                             {"type": "RectTransform"}],
              "children": [joystick, level_text, progress, settings_button, swipe, hollaby,
                           panel("SettingsPanel", "settingsPanel", "PAUSED", "RESUME", "PlayButtonMenu",
                                 rows=switches, title_y=380, button_y=-330),
                           panel("RestartPanel", "restartPanel", "TRY AGAIN", "RESTART", "RestartButtonMenu"),
                           panel("EndLevelPanel", "endPanel", "LEVEL COMPLETE!", "NEXT", "LoadNextLevelMenuButton",
                                 # Lighter, so the finished picture and the confetti show through.
                                 ids=("endTitle", "endButton"), colour="#1E2A3A66")]}
    manager = {"name": "UIManager", "components": [{
        "type": "UIManager", "endLevelPanel": "endPanel", "settingsPanel": "settingsPanel",
        "restartPanel": "restartPanel", "currentLevelText": "levelText", "hollabyText": "hollaby",
        "swipeHelpPanel": "swipeHelp", "handCursor": "hand", "speed": 2.2, "xScale": 160, "yScale": 90}]}
    feedback = {"name": "Feedback", "components": [
        {"type": "GameAudio"},
        {"type": "LevelCues"},
        {"type": "LevelProgressBar", "slider": "progressBar", "gateIcons": ["gateIcon1", "gateIcon2"]},
        {"type": "LevelCelebration", "confetti": "confetti", "punchTargets": ["endTitle", "endButton"]}]}
    # First, so that the settings are read before any switch shows them.
    return [feedback, canvas, manager]


def collector():
    # The collector truck waits behind the end fence; its hopper reaches
    # through, so the machine's intake touches it at the far end of area 3.
    end = AREA_ENDS[2]
    return {
        "name": "LeavesCollector", "tag": "LeavesCollectorMachine", "position": [0, GROUND_Y, end + 3.3],
        "components": [{"type": "BoxCollider", "center": [0, 1.2, 0], "size": [5, 2.4, 3.0]}],
        "children": [
            box("Hopper", (0, 1.3, 0.2), (4.6, 1.6, 2.2), "Collector"),
            box("Cab", (0, 1.4, 2.4), (2.6, 2.0, 1.6), "MachineDark"),
            box("WheelL", (-1.6, 0.45, 1.2), (0.9, 0.3, 0.9), "MachineDark", rot=(0, 0, 90), mesh="Cylinder"),
            box("WheelR", (1.6, 0.45, 1.2), (0.9, 0.3, 0.9), "MachineDark", rot=(0, 0, 90), mesh="Cylinder"),
        ]}


def main_scene():
    objects = [
        {"name": "GameController", "id": "gameController",
         "components": [{"type": "GameController", "cameraBrain": "mainCamera", "finishCam": "finishCam"}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
        {"name": "GameAnalytics", "components": [{"type": "GAManager"}]},
        {"name": "FacebookManager", "components": [{"type": "FacebookManager"}]},
        {"name": "AmplitudeManager", "components": [{"type": "AmplitudeManager"}]},
        {"name": "ObjectPooler", "components": [{"type": "ObjectPooler", "itemsToPool": [
            {"objectToPool": "Leaf", "amountToPool": POOL_LEAVES, "shouldExpand": True, "isParticleSystem": False},
            {"objectToPool": "Ripple", "amountToPool": 12, "shouldExpand": True, "isParticleSystem": True}]
            + rescue.pool_items()}]},
        {"name": "Main Camera", "id": "mainCamera", "tag": "MainCamera", "position": [0, 14, -12],
         "rotation": [48, 0, 0], "components": [{"type": "CameraBrain", "defaultBlend": 0}]},
        {"name": "PlayerFollowCam", "id": "followCam", "tag": "VCam1", "rotation": [46, 0, 0],
         "components": [{"type": "VirtualCamera", "priority": 10, "follow": "player",
                         "followOffset": [0, 15, -9.5], "fieldOfView": 55}, rescue.camera_shaker()]},
        {"name": "FinishCam", "id": "finishCam", "position": [0, 30, 40], "rotation": [70, 0, 0],
         "components": [{"type": "VirtualCamera", "priority": 9, "fieldOfView": 60}]},
        box("Ground", (0, GROUND_Y - 0.5, 36), (60, 1, 110), "Ground",
            extra=[{"type": "BoxCollider"}]),
        machine(),
        collector(),
        # Bursts at the end of a level (LevelCelebration), never on its own.
        {"name": "Confetti", "id": "confetti",
         "components": [{"type": "ParticleSystem", "looping": False, "rateOverTime": 0, "startLifetime": 2.6,
                         "startSpeed": 14, "startSize": 0.3, "shapeRadius": 1.5, "gravity": 8,
                         "maxParticles": 400}]},
    ] + rescue.main_scene_objects() + ui()
    write("scenes/MainScene.json", {"objects": objects})


def loading_scene():
    # The first screen of the app: a title, a bar and a percentage label
    # while the main scene loads in the background.
    def centred(c):
        return dict(c, alignment="MiddleCenter")

    bar = rect("LoadingBar", (0.5, 0.3), (0.5, 0.3), size=(760, 56), id="loadingBar", comps=[
        image("#1E2A3A", raycast=False),
        {"type": "Slider", "value": 0, "minValue": 0, "maxValue": 1, "fillRect": "loadingFill"}], children=[
            rect("Fill", (0, 0), (0, 1), id="loadingFill", comps=[image("#F6C945", raycast=False)])])
    canvas = {"name": "Canvas", "layer": "UI",
              "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                             {"type": "RectTransform"}],
              "children": [
                  rect("Background", (0, 0), (1, 1), comps=[image("#5FA845", raycast=False)]),
                  rect("Title", (0.5, 0.62), (0.5, 0.62), size=(960, 220),
                       comps=[centred(text("LEAF YARD", 140, "#FFF4C2"))]),
                  bar,
                  rect("LoadingText", (0.5, 0.3), (0.5, 0.3), pos=(0, -100), size=(400, 100), id="loadingText",
                       comps=[centred(text("0%", 64))])]}
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 14, -12], "rotation": [48, 0, 0],
         "components": [{"type": "CameraBrain", "defaultBlend": 0}]},
        canvas,
        {"name": "SceneLoader", "components": [
            {"type": "SceneLoader", "loadingBar": "loadingBar", "loadingText": "loadingText"}]},
    ]
    write("scenes/LoadingScene.json", {"objects": objects})


if __name__ == "__main__":
    settings()
    small_templates()
    for n, (kind, index) in enumerate(SEQUENCE, start=1):
        if kind == "leaf":
            level(n, index, *LEVELS[index])
    rescue.main()
    main_scene()
    loading_scene()
