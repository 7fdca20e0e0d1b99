# Generates the sample character: a stylised figure of rounded parts, each part rigidly bound
# to one bone of a 20-bone skeleton, with three clips (Idle, Wave, Jump), exported as one
# binary glTF file. Run headless:
#   blender -b --factory-startup --python tools/art/character.py -- OUT.glb [DETAIL]
# DETAIL (default 1) multiplies the segments of every rounded part: the benchmarks load a
# dense copy of the same figure.
# Everything is built from numbers in this file; the exporter's output may still differ in
# its last bits from one run to the next.
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from figure_rig import X, Y, bind, build_armature, join_body, key_pose, reset  # noqa: E402

ARGS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT = ARGS[0] if ARGS else "character.glb"
DETAIL = float(ARGS[1]) if len(ARGS) > 1 else 1.0
FPS = 30

# Flat, friendly colours (linear RGB).
PALETTE = {
    "Skin": ((0.80, 0.52, 0.36, 1.0), 0.6, None),
    "Hair": ((0.10, 0.05, 0.03, 1.0), 0.5, None),
    "Shirt": ((1.0, 1.0, 1.0, 1.0), 0.7, "stripes"),
    "Trousers": ((0.08, 0.16, 0.42, 1.0), 0.8, None),
    "Shoes": ((0.85, 0.85, 0.82, 1.0), 0.4, None),
    "Badge": ((1.0, 0.75, 0.1, 1.0), 0.3, "glow"),
}


def stripes_image():
    # Horizontal stripes of coral and cream for the shirt, 64 x 64.
    size = 64
    image = bpy.data.images.new("ShirtStripes", size, size, alpha=False)
    coral = (0.93, 0.36, 0.30, 1.0)
    cream = (0.98, 0.93, 0.82, 1.0)
    pixels = []
    for y in range(size):
        colour = coral if (y // 8) % 2 == 0 else cream
        pixels.extend(colour * size)
    image.pixels = pixels
    image.pack()
    return image


def make_material(name):
    colour, roughness, extra = PALETTE[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = colour
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    if extra == "stripes":
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = stripes_image()
        tex.interpolation = "Closest"
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    elif extra == "glow":
        bsdf.inputs["Emission"].default_value = (1.0, 0.6, 0.05, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return mat


MATERIALS = {}


def part(kind, name, material, bone, location, scale, rotation=(0, 0, 0), segments=20):
    """One body part: a primitive placed in the rest pose, weighted fully to `bone`."""
    segments = max(6, int(round(segments * DETAIL / 2)) * 2)
    if kind == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=segments // 2,
                                             location=location, rotation=rotation)
    elif kind == "cylinder":
        bpy.ops.mesh.primitive_cylinder_add(vertices=segments, location=location,
                                            rotation=rotation)
    else:
        bpy.ops.mesh.primitive_cube_add(location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    if kind == "cube":
        # Rounded edges so boxes read as soft shapes, not debug boxes.
        bevel = obj.modifiers.new("Bevel", "BEVEL")
        bevel.width = min(scale) * 0.45
        bevel.segments = 3
        bpy.ops.object.modifier_apply(modifier="Bevel")
    if kind == "cylinder":
        bevel = obj.modifiers.new("Bevel", "BEVEL")
        bevel.width = min(scale[0], scale[1]) * 0.35
        bevel.segments = 3
        bpy.ops.object.modifier_apply(modifier="Bevel")
    obj.data.materials.append(MATERIALS[material])
    group = obj.vertex_groups.new(name=bone)
    group.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    bpy.ops.object.shade_smooth()
    return obj


def build_body():
    parts = [
        part("sphere", "Head", "Skin", "Head", (0, 0, 1.66), (0.125, 0.13, 0.14)),
        part("sphere", "Hair", "Hair", "Head", (0, 0.018, 1.705), (0.133, 0.133, 0.115)),
        part("sphere", "Nose", "Skin", "Head", (0, -0.128, 1.645), (0.022, 0.02, 0.026), segments=10),
        part("sphere", "Eye.L", "Hair", "Head", (0.045, -0.117, 1.675), (0.018, 0.016, 0.024), segments=10),
        part("sphere", "Eye.R", "Hair", "Head", (-0.045, -0.117, 1.675), (0.018, 0.016, 0.024), segments=10),
        part("cylinder", "Neck", "Skin", "Neck", (0, 0, 1.5), (0.05, 0.05, 0.06)),
        part("cylinder", "Chest", "Shirt", "Chest", (0, 0, 1.34), (0.18, 0.115, 0.12), segments=24),
        part("cylinder", "Belly", "Shirt", "Spine", (0, 0, 1.16), (0.155, 0.1, 0.09), segments=24),
        part("sphere", "Badge", "Badge", "Chest", (0.075, -0.112, 1.38), (0.03, 0.01, 0.03), segments=12),
        part("cylinder", "Pelvis", "Trousers", "Hips", (0, 0, 0.99), (0.165, 0.105, 0.085), segments=24),
    ]
    for side, sx in (("L", 1), ("R", -1)):
        parts += [
            part("sphere", f"Shoulder.{side}", "Shirt", f"Shoulder.{side}", (0.2 * sx, 0, 1.41), (0.065, 0.065, 0.065)),
            part("cylinder", f"UpperArm.{side}", "Shirt", f"UpperArm.{side}", (0.22 * sx, 0, 1.28), (0.05, 0.05, 0.13)),
            part("cylinder", f"ForeArm.{side}", "Skin", f"ForeArm.{side}", (0.235 * sx, 0, 1.02), (0.04, 0.04, 0.12)),
            part("sphere", f"Hand.{side}", "Skin", f"Hand.{side}", (0.24 * sx, 0, 0.86), (0.045, 0.035, 0.06)),
            part("cylinder", f"Thigh.{side}", "Trousers", f"Thigh.{side}", (0.095 * sx, 0, 0.73), (0.07, 0.07, 0.21)),
            part("cylinder", f"Shin.{side}", "Trousers", f"Shin.{side}", (0.1 * sx, 0, 0.32), (0.058, 0.058, 0.21)),
            part("cube", f"Shoe.{side}", "Shoes", f"Foot.{side}", (0.1 * sx, -0.04, 0.05), (0.06, 0.12, 0.05)),
        ]
    return join_body(parts, shade_floor=0.78)


ARMS_DOWN = {"UpperArm.L": [(Y, -8)], "UpperArm.R": [(Y, 8)]}


def clip(arm, name, keys):
    action = bpy.data.actions.new(name)
    arm.animation_data_create()
    arm.animation_data.action = action
    for frame, pose in keys:
        key_pose(arm, frame, {**ARMS_DOWN, **pose})
    for fcurve in action.fcurves:
        for point in fcurve.keyframe_points:
            point.interpolation = "BEZIER"
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    arm.animation_data.action = None


def animate(arm):
    # Idle: a slow sway of the body and head, arms easing with it (2 s loop).
    sway = lambda d: {
        "Spine": [(Y, d)], "Chest": [(Y, d * 0.6)], "Head": [(Y, -d * 0.8), (X, 3)],
        "UpperArm.L": [(Y, -8 + d)], "UpperArm.R": [(Y, 8 + d)],
    }
    clip(arm, "Idle", [(0, sway(-4)), (30, sway(4)), (60, sway(-4))])
    # Wave: the right arm goes up and the forearm swings three times (2 s).
    up = {"UpperArm.R": [(Y, 150)], "Head": [(Y, -6)], "Chest": [(Y, -4)]}
    wave = lambda d: {**up, "ForeArm.R": [(Y, d)], "Hand.R": [(Y, d * 0.5)]}
    clip(arm, "Wave", [(0, {}), (10, wave(0)), (18, wave(30)), (26, wave(-25)), (34, wave(30)),
                       (42, wave(-25)), (50, wave(0)), (60, {})])
    # Jump: crouch, leap with the arms thrown up, land and recover (1.2 s).
    crouch = {"lift": -0.12, "Thigh.L": [(X, 40)], "Thigh.R": [(X, 40)], "Shin.L": [(X, -70)],
              "Shin.R": [(X, -70)], "Foot.L": [(X, 30)], "Foot.R": [(X, 30)], "Spine": [(X, 15)],
              "UpperArm.L": [(X, -30)], "UpperArm.R": [(X, -30)]}
    air = {"lift": 0.45, "UpperArm.L": [(Y, -160)], "UpperArm.R": [(Y, 160)], "Thigh.L": [(X, 15)],
           "Thigh.R": [(X, 15)], "Shin.L": [(X, -30)], "Shin.R": [(X, -30)], "Head": [(X, -10)]}
    clip(arm, "Jump", [(0, {}), (8, crouch), (18, air), (26, air), (32, crouch), (36, {})])


def export(arm):
    bpy.ops.object.select_all(action="DESELECT")
    bpy.ops.export_scene.gltf(
        filepath=OUT, export_format="GLB", export_yup=True, export_apply=False,
        export_texcoords=True, export_normals=True, export_tangents=True, export_colors=True,
        export_materials="EXPORT", export_skins=True, export_animations=True,
        export_nla_strips=True, export_force_sampling=True, export_def_bones=False,
        export_optimize_animation_size=False, export_current_frame=False,
        export_extras=False, export_cameras=False, export_lights=False)


reset(FPS)
for key in PALETTE:
    MATERIALS[key] = make_material(key)
arm = build_armature("Figure")
body = build_body()
bind(body, arm)
animate(arm)
export(arm)
print("wrote", OUT)
