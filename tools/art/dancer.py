# Generates a Nigeria dancer: a stylised woman in a patterned blouse, flared skirt and tall
# head wrap, each part rigidly bound to one bone of a 20-bone skeleton, with five looping
# dance clips whose lengths are whole beats of the 100 BPM music. Writes, into OUT_DIR:
#   NAME.glb                  the model (binary glTF, one 64 x 64 pattern texture)
#   NAME-animator.asset.json  its AnimatorController: a trigger per move, reachable from
#                             any state, and the default state "ShakuDancerAnimations"
#   NAME.template.json        the model with its Animator and the hit-marker points
# Run headless:
#   blender -b --factory-startup --python tools/art/dancer.py -- OUT_DIR NAME OUTFIT
# OUTFIT is "sunset" (the challenge dancer) or "lagoon" (the second dancer of the lens).
# Everything is built from numbers in this file; the exporter's output may still differ in
# its last bits from one run to the next.
import json
import math
import os
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from figure_rig import X, Y, Z, bind, build_armature, join_body, key_pose, reset  # noqa: E402

ARGS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT_DIR = ARGS[0] if ARGS else "."
NAME = ARGS[1] if len(ARGS) > 1 else "dancer"
OUTFIT = ARGS[2] if len(ARGS) > 2 else "sunset"

FPS = 30
BPM = 100
BEAT_FRAMES = FPS * 60 // BPM  # 18 frames a beat
assert BEAT_FRAMES * BPM == FPS * 60, "a beat must be a whole number of frames"

# Outfits. "pattern" colours are display values written into the texture (ground, diamond,
# ring, dot); the others are linear base colours.
OUTFITS = {
    "sunset": {
        "pattern": ((0.96, 0.45, 0.08), (0.05, 0.55, 0.55), (1.0, 0.84, 0.18), (0.80, 0.10, 0.42)),
        "Skin": (0.30, 0.14, 0.070),
        "Leggings": (0.01, 0.16, 0.19),
        "Sash": (0.60, 0.02, 0.18),
        "Shoes": (0.50, 0.16, 0.03),
    },
    "lagoon": {
        "pattern": ((0.36, 0.16, 0.62), (0.30, 0.78, 0.30), (1.0, 0.78, 0.15), (0.95, 0.95, 0.88)),
        "Skin": (0.20, 0.09, 0.045),
        "Leggings": (0.12, 0.03, 0.22),
        "Sash": (0.85, 0.45, 0.02),
        "Shoes": (0.75, 0.52, 0.10),
    },
}
STYLE = OUTFITS[OUTFIT]

# name -> (linear base colour, roughness, emission strength); "Fabric" carries the pattern.
PALETTE = {
    "Skin": (STYLE["Skin"], 0.55, 0.0),
    "Fabric": ((1.0, 1.0, 1.0), 0.75, 0.0),
    "Leggings": (STYLE["Leggings"], 0.8, 0.0),
    "Sash": (STYLE["Sash"], 0.6, 0.0),
    "Shoes": (STYLE["Shoes"], 0.5, 0.0),
    "Gold": ((1.0, 0.62, 0.10), 0.3, 0.25),
    "Dark": ((0.015, 0.010, 0.008), 0.4, 0.0),
    "White": ((0.85, 0.85, 0.82), 0.4, 0.0),
    "Lips": ((0.30, 0.04, 0.05), 0.5, 0.0),
}


def pattern_image():
    # A wax-print style tile, twice across and up: rings with a dot on a diamond lattice.
    ground, diamond, ring, dot = STYLE["pattern"]
    size, tile = 64, 32
    pixels = []
    for y in range(size):
        for x in range(size):
            u = (x % tile) + 0.5 - tile / 2
            v = (y % tile) + 0.5 - tile / 2
            r = math.hypot(u, v)
            lattice = abs(abs(u) + abs(v) - tile / 2)
            if r < 3.5:
                colour = dot
            elif 6.5 < r < 10.5:
                colour = ring
            elif lattice < 2.2:
                colour = diamond
            else:
                colour = ground
            pixels.extend((*colour, 1.0))
    image = bpy.data.images.new("Pattern", size, size, alpha=False)
    image.pixels = pixels
    image.pack()
    return image


def make_material(name):
    colour, roughness, glow = PALETTE[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    if name == "Fabric":
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = pattern_image()
        tex.interpolation = "Linear"
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    if glow > 0:
        bsdf.inputs["Emission"].default_value = (*colour, 1.0)
        bsdf.inputs["Emission Strength"].default_value = glow
    return mat


MATERIALS = {}


def finish(obj, material, bone, uv_scale=1.0):
    """Applies the object's transform and binds all of it to `bone` with `material`."""
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    if uv_scale != 1.0 and obj.data.uv_layers:
        for loop_uv in obj.data.uv_layers.active.data:
            loop_uv.uv = loop_uv.uv * uv_scale
    obj.data.materials.append(MATERIALS[material])
    group = obj.vertex_groups.new(name=bone)
    group.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    bpy.ops.object.shade_smooth()
    return obj


def sphere(material, bone, location, scale, rotation=(0, 0, 0), segments=14, uv_scale=1.0):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=segments // 2,
                                         location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.scale = scale
    return finish(obj, material, bone, uv_scale)


def tube(material, bone, location, scale, rotation=(0, 0, 0), segments=16, uv_scale=1.0,
         top=None):
    """A rounded cylinder; `top` (a fraction of the radius) tapers it into a cone."""
    if top is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=segments, location=location,
                                            rotation=rotation)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=segments, radius1=1.0, radius2=top,
                                        location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    bevel = obj.modifiers.new("Bevel", "BEVEL")
    bevel.width = min(scale[0], scale[1]) * 0.3
    bevel.segments = 2
    bpy.ops.object.modifier_apply(modifier="Bevel")
    return finish(obj, material, bone, uv_scale)


def ring(material, bone, location, major, minor, scale=(1, 1, 1), rotation=(0, 0, 0)):
    bpy.ops.mesh.primitive_torus_add(major_segments=20, minor_segments=6, major_radius=major,
                                     minor_radius=minor, location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.scale = scale
    return finish(obj, material, bone)


def smile(material, bone, location, width, thickness):
    """The lower half of a thin ring standing in the figure's front plane."""
    bpy.ops.mesh.primitive_torus_add(major_segments=24, minor_segments=6, major_radius=width,
                                     minor_radius=thickness, location=location,
                                     rotation=(math.radians(90), 0, 0))
    obj = bpy.context.active_object
    mesh = bmesh.new()
    mesh.from_mesh(obj.data)
    # Local z is the figure's front after the turn; local y its up.
    bmesh.ops.delete(mesh, geom=[v for v in mesh.verts if v.co.y > -width * 0.25],
                     context="VERTS")
    mesh.to_mesh(obj.data)
    mesh.free()
    obj.scale = (1, 1, 0.6)
    return finish(obj, material, bone)


def box(material, bone, location, scale):
    bpy.ops.mesh.primitive_cube_add(location=location)
    obj = bpy.context.active_object
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    bevel = obj.modifiers.new("Bevel", "BEVEL")
    bevel.width = min(scale) * 0.45
    bevel.segments = 2
    bpy.ops.object.modifier_apply(modifier="Bevel")
    return finish(obj, material, bone)


THIGH, SHIN = 0.41, 0.42  # bone lengths, see figure_rig.BONES


def build_body():
    r = math.radians
    parts = [
        # Head and face.
        sphere("Skin", "Head", (0, 0, 1.655), (0.12, 0.125, 0.135), segments=18),
        sphere("Skin", "Head", (0, -0.124, 1.635), (0.022, 0.018, 0.02), segments=8),
        smile("Lips", "Head", (0, -0.112, 1.61), 0.04, 0.009),
        ring("Gold", "Chest", (0, -0.012, 1.452), 0.072, 0.012, (1, 0.9, 1), (r(14), 0, 0)),
        tube("Skin", "Neck", (0, 0, 1.5), (0.045, 0.045, 0.06), segments=12),
        # The head wrap: a band over the brow, a full crown and a tall fan tied at the back.
        ring("Sash", "Head", (0, 0.012, 1.752), 0.108, 0.03, (1, 1.1, 1), (r(-6), 0, 0)),
        sphere("Fabric", "Head", (0, 0.03, 1.795), (0.142, 0.145, 0.085), uv_scale=2),
        sphere("Fabric", "Head", (0, 0.07, 1.89), (0.23, 0.055, 0.15), (r(-22), 0, 0), uv_scale=2),
        sphere("Fabric", "Head", (0.13, 0.03, 1.85), (0.11, 0.05, 0.1), (r(-15), r(-35), 0)),
        sphere("Fabric", "Head", (-0.13, 0.03, 1.85), (0.11, 0.05, 0.1), (r(-15), r(35), 0)),
        # Blouse, sash and flared skirt.
        tube("Fabric", "Chest", (0, 0, 1.33), (0.165, 0.11, 0.12), segments=18, uv_scale=3),
        tube("Fabric", "Spine", (0, 0, 1.16), (0.145, 0.095, 0.09), segments=18, uv_scale=3),
        ring("Sash", "Hips", (0, 0, 1.04), 0.15, 0.028, (1, 0.68, 1)),
        tube("Fabric", "Hips", (0, 0, 0.86), (0.27, 0.2, 0.17), segments=24, uv_scale=3,
             top=0.58),
    ]
    for side, sx in (("L", 1), ("R", -1)):
        parts += [
            sphere("White", "Head", (0.045 * sx, -0.111, 1.668), (0.03, 0.014, 0.033), segments=10),
            sphere("Dark", "Head", (0.045 * sx, -0.122, 1.664), (0.017, 0.006, 0.02), segments=8),
            box("Dark", "Head", (0.047 * sx, -0.113, 1.716), (0.026, 0.006, 0.006)),
            sphere("Skin", "Head", (0.12 * sx, 0, 1.65), (0.02, 0.032, 0.036), segments=8),
            sphere("Gold", "Head", (0.126 * sx, -0.004, 1.598), (0.018, 0.018, 0.018), segments=8),
            # Puffed sleeves over the shoulders; bare arms with a bangle.
            sphere("Fabric", f"Shoulder.{side}", (0.2 * sx, 0, 1.395), (0.08, 0.078, 0.075)),
            tube("Skin", f"UpperArm.{side}", (0.22 * sx, 0, 1.27), (0.046, 0.046, 0.12), segments=10),
            sphere("Skin", f"ForeArm.{side}", (0.231 * sx, 0, 1.14), (0.045, 0.045, 0.045), segments=10),
            tube("Skin", f"ForeArm.{side}", (0.235 * sx, 0, 1.02), (0.041, 0.041, 0.115), segments=10),
            ring("Gold", f"ForeArm.{side}", (0.238 * sx, 0, 0.935), 0.046, 0.012),
            sphere("Skin", f"Hand.{side}", (0.24 * sx, -0.005, 0.855), (0.046, 0.034, 0.062), segments=12),
            # Leggings with round knees, and shoes.
            tube("Leggings", f"Thigh.{side}", (0.095 * sx, 0, 0.73), (0.066, 0.066, 0.21), segments=12),
            sphere("Leggings", f"Shin.{side}", (0.1 * sx, 0, 0.52), (0.06, 0.06, 0.06), segments=10),
            tube("Leggings", f"Shin.{side}", (0.1 * sx, 0, 0.32), (0.052, 0.052, 0.21), segments=12),
            box("Shoes", f"Foot.{side}", (0.1 * sx, -0.04, 0.045), (0.055, 0.115, 0.045)),
        ]
    return join_body(parts, shade_floor=0.8)


# Rotations are given in the figure's axes. Signs, for a limb hanging down: -X swings it
# forward, -Y towards the figure's left (+x), +Y towards its right; for an upright bone (spine,
# head): +X leans it forward, +Y to the left, +Z turns the front to the left.


def knees(pose, bend):
    """Bends both knees by `bend` degrees, feet flat, lowering the hips to keep them down."""
    for s in ("L", "R"):
        pose.setdefault(f"Thigh.{s}", []).append((X, -bend * 0.55))
        pose.setdefault(f"Shin.{s}", []).append((X, bend))
        pose.setdefault(f"Foot.{s}", []).append((X, -bend * 0.45))
    a = math.radians(bend * 0.55)
    drop = THIGH * (1 - math.cos(a)) + SHIN * (1 - math.cos(a - math.radians(bend)))
    pose["lift"] = pose.get("lift", 0.0) - drop
    return pose


def wave(u, cycles):
    return math.cos(2 * math.pi * u * cycles)


def on_beat(u, beats):
    """1 on every beat, 0 half-way between (a smooth bounce)."""
    return 0.5 + 0.5 * wave(u, beats)


def idle(u):
    # Feet planted: the hips sway left and right over two beats, a small dip on every beat.
    beats = 4
    sway, dip = math.sin(2 * math.pi * u * 2), on_beat(u, beats)
    pose = {
        "Hips": [(Y, -4 * sway)],
        "Thigh.L": [(Y, 4 * sway)], "Thigh.R": [(Y, 4 * sway)],
        "Spine": [(Y, 6 * sway)], "Chest": [(Y, 2 * sway), (Z, 4 * sway)],
        "Head": [(Y, -5 * sway), (X, 2 + 4 * dip)],
        "UpperArm.L": [(Y, -12 + 3 * sway), (X, -6)], "UpperArm.R": [(Y, 12 + 3 * sway), (X, -6)],
        "ForeArm.L": [(X, -35 - 10 * sway)], "ForeArm.R": [(X, -35 + 10 * sway)],
        "Hand.L": [(X, -10)], "Hand.R": [(X, -10)],
    }
    return knees(pose, 6 + 8 * dip)


def arms_out(u):
    # Step-touch: on beats 1 and 3 the arms fly out wide as the dancer steps to the left, then
    # to the right; on beats 2 and 4 they swing in and cross in front of the chest.
    opened = on_beat(u, 2)
    closed = 1 - opened
    side = wave(u, 1)  # +1 stepping left, -1 stepping right
    dip = on_beat(u, 4)
    step = opened * side
    pose = {
        "shift": 0.05 * step,
        "Hips": [(Y, -5 * step)],
        "Thigh.L": [(Y, 5 * step - 10 * max(step, 0))],
        "Thigh.R": [(Y, 5 * step + 10 * max(-step, 0))],
        "Spine": [(Y, 8 * step), (X, 6 * closed)],
        "Chest": [(Z, 10 * step)],
        "Head": [(Y, -6 * step), (X, 4 * dip)],
        "UpperArm.L": [(Y, -88 * opened + 14 * closed), (X, -55 * closed)],
        "UpperArm.R": [(Y, 88 * opened - 14 * closed), (X, -55 * closed)],
        "ForeArm.L": [(X, -70 * closed - 8 * opened)],
        "ForeArm.R": [(X, -70 * closed - 8 * opened)],
        "Hand.L": [(Y, -20 * opened)], "Hand.R": [(Y, 20 * opened)],
    }
    return knees(pose, 8 + 16 * dip)


def arms_over_head(u):
    # Both arms high, swaying to the left on beat 1 and to the right on beat 2, the hands
    # waving twice a beat, and a deep bounce on every beat.
    sway = wave(u, 1)
    flick = math.sin(2 * math.pi * u * 4)
    dip = on_beat(u, 2)
    pose = {
        "Hips": [(Y, -5 * sway)],
        "Thigh.L": [(Y, 5 * sway)], "Thigh.R": [(Y, 5 * sway)],
        "Spine": [(Y, 7 * sway), (X, -4)], "Chest": [(Y, 4 * sway), (X, -4)],
        "Head": [(Y, 6 * sway), (X, -8 + 6 * dip)],
        "UpperArm.L": [(Y, -158 + 18 * sway), (X, -10)],
        "UpperArm.R": [(Y, 158 + 18 * sway), (X, -10)],
        "ForeArm.L": [(Y, 28 * flick - 10)], "ForeArm.R": [(Y, 28 * flick + 10)],
        "Hand.L": [(Y, 25 * flick)], "Hand.R": [(Y, 25 * flick)],
    }
    return knees(pose, 6 + 26 * dip)


def shaka_shaking(u):
    # Low in the knees, leaning in: shoulders and hips shake against each other three times a
    # beat, elbows out, with a bounce on every beat.
    shake = math.sin(2 * math.pi * u * 6)
    dip = on_beat(u, 2)
    pose = {
        "Hips": [(Z, -12 * shake), (Y, 5 * shake)],
        "Thigh.L": [(Y, -6 - 5 * shake)], "Thigh.R": [(Y, 6 - 5 * shake)],
        "Spine": [(X, 14), (Y, -3 * shake)],
        "Chest": [(Z, 18 * shake), (X, 4)],
        "Head": [(Z, -8 * shake), (X, -10)],
        "UpperArm.L": [(Y, -40 - 10 * shake), (X, -25)],
        "UpperArm.R": [(Y, 40 - 10 * shake), (X, -25)],
        "ForeArm.L": [(X, -85), (Z, 15 * shake)], "ForeArm.R": [(X, -85), (Z, 15 * shake)],
        "Hand.L": [(Y, 15 * shake)], "Hand.R": [(Y, 15 * shake)],
    }
    return knees(pose, 60 + 14 * dip)


def shaka_to_ear(u):
    # "I can't hear you": the right hand cupped to the ear, the body leaning into it more on
    # every beat, the left hand on the hip, hips popping left and right over two beats.
    listen = on_beat(u, 4)
    pop = math.sin(2 * math.pi * u * 2)
    pose = {
        "shift": 0.02 * pop,
        "Hips": [(Y, -6 * pop)],
        "Thigh.L": [(Y, 6 * pop)], "Thigh.R": [(Y, 6 * pop)],
        "Spine": [(Y, -7 - 5 * listen)], "Chest": [(Y, -4 - 3 * listen), (Z, 8)],
        "Head": [(Y, -10 - 6 * listen), (Z, -10)],
        "UpperArm.R": [(Y, 132), (Z, 12)],
        "ForeArm.R": [(Y, 135)],
        "Hand.R": [(Y, 20), (Z, -60)],
        "UpperArm.L": [(Y, -40), (X, -8)],
        "ForeArm.L": [(Y, 105)],
        "Hand.L": [(Y, 20)],
    }
    return knees(pose, 8 + 12 * listen)


# name -> (pose function of the loop's phase 0..1, length in beats)
CLIPS = {
    "Idle": (idle, 4),
    "ArmsOut": (arms_out, 4),
    "ArmsOverHead": (arms_over_head, 2),
    "ShakaShaking": (shaka_shaking, 2),
    "ShakaToEar": (shaka_to_ear, 4),
}


def clip(arm, name, pose_at, beats):
    frames = beats * BEAT_FRAMES
    action = bpy.data.actions.new(name)
    arm.animation_data_create()
    arm.animation_data.action = action
    # A key on every frame; the last repeats the first, so the loop closes exactly.
    for frame in range(frames + 1):
        key_pose(arm, frame, pose_at((frame % frames) / frames))
    for fcurve in action.fcurves:
        for point in fcurve.keyframe_points:
            point.interpolation = "LINEAR"
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    arm.animation_data.action = None


def export(path):
    bpy.ops.object.select_all(action="DESELECT")
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=False,
        export_texcoords=True, export_normals=True, export_tangents=False, export_colors=True,
        export_materials="EXPORT", export_skins=True, export_animations=True,
        export_nla_strips=True, export_force_sampling=False, export_def_bones=False,
        export_optimize_animation_size=True, export_current_frame=False,
        export_extras=False, export_cameras=False, export_lights=False)


# Content written next to the model. Addresses are those of the experience-nigeria bundle.
MODEL_ADDRESS = {"dancer": "Nigeria/Dancer/Model", "dancer-reward": "Nigeria/DancerReward/Model"}
TRIGGERS = ["Idle", "ArmsOut", "ArmsOverHead", "ShakaShaking", "ShakaToEar"]
DEFAULT_STATE = "ShakuDancerAnimations"
CROSS_FADE = 0.15  # seconds, a quarter of a beat


def controller(model, controller_address):
    def state(name, clip_name):
        return {"name": name, "clip": {"asset": f"{model}/clips/{clip_name}"}}

    # "Idle" leads back to the default state, which plays the idle loop: the music's "sync"
    # restarts that state, so the dancer at rest keeps to the beat. It is checked first and
    # may restart the idle loop, so that "Idle" set in the same frame as a move (the dancer
    # is reset while it dances) wins.
    moves = [{"destination": DEFAULT_STATE, "duration": CROSS_FADE, "canTransitionToSelf": True,
              "conditions": [{"parameter": "Idle", "mode": "If"}]}]
    moves += [{"destination": t, "duration": CROSS_FADE,
               "conditions": [{"parameter": t, "mode": "If"}]} for t in TRIGGERS[1:]]
    states = [state(DEFAULT_STATE, "Idle")] + [state(t, t) for t in TRIGGERS[1:]]
    # A trigger set while its move already plays starts no transition, so it would stay set
    # and fire later, after some other move. The silent second layer consumes every trigger
    # the dance layer did not use in the same step.
    sink = [{"destination": "Listening", "duration": 0, "canTransitionToSelf": True,
             "conditions": [{"parameter": t, "mode": "If"}]} for t in TRIGGERS]
    return {"type": "AnimatorController", "address": controller_address, "fields": {
        "parameters": [{"name": t, "type": "Trigger"} for t in TRIGGERS],
        "layers": [
            {"name": "Dance", "defaultState": DEFAULT_STATE, "states": states,
             "anyStateTransitions": moves},
            {"name": "Triggers", "weight": 0, "states": [{"name": "Listening"}],
             "anyStateTransitions": sink}]}}


def template(model, controller_address, template_address):
    # Points on the dancer where the hit marker shows for each move (in the model's space,
    # the engine's axes: +z is the dancer's front): before the feet, above the raised
    # hands, before the shaking hips.
    points = [("FeedbackLeg", [0, 0.05, 0.3]), ("FeedbackArmsOverHead", [0, 2.15, 0]),
              ("FeedbackShakaShaking", [0, 0.9, 0.3])]
    return {"address": template_address, "objects": [
        {"template": model, "name": "ShakuDancer", "overrides": {
            ".": {"components": [{"type": "Animator", "fields": {
                "controller": {"asset": controller_address}}}]}},
         "children": [{"name": n, "transform": {"position": p}} for n, p in points]}]}


def dumps(value, indent=0, lead=0):
    """JSON with every part that fits on a line of 100 written on one line; `lead` is what
    the line holds before the value."""
    flat = json.dumps(value)
    if indent + lead + len(flat) <= 100 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dumps(v, indent + 2, len(json.dumps(k)) + 2)}"
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write_json(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(doc) + "\n")


reset(FPS)
for key in PALETTE:
    MATERIALS[key] = make_material(key)
arm = build_armature(NAME.replace("-", " ").title().replace(" ", ""))
body = build_body()
bind(body, arm)
for clip_name, (pose_at, beats) in CLIPS.items():
    clip(arm, clip_name, pose_at, beats)
os.makedirs(OUT_DIR, exist_ok=True)
export(os.path.join(OUT_DIR, NAME + ".glb"))
model = MODEL_ADDRESS[NAME]
controller_address = f"nigeria/{NAME}/animator"
write_json(os.path.join(OUT_DIR, NAME + "-animator.asset.json"),
           controller(model, controller_address))
write_json(os.path.join(OUT_DIR, NAME + ".template.json"),
           template(model, controller_address, f"templates/nigeria/{NAME}"))
print("wrote", NAME, "in", OUT_DIR)
