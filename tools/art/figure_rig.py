# The skeleton and body joining the generated figures share (tools/art/character.py, tools/art/dancer.py): a
# 20-bone humanoid with rigidly bound parts, keyed in the figure's own axes, for Blender.
import math

import bpy
from mathutils import Quaternion, Vector

# Bones: name -> (head, tail, parent). Blender axes: x to the figure's left, -y its front, z up.
BONES = [
    ("Root", (0, 0, 0), (0, 0, 0.25), None),
    ("Hips", (0, 0, 0.95), (0, 0, 1.08), "Root"),
    ("Spine", (0, 0, 1.08), (0, 0, 1.25), "Hips"),
    ("Chest", (0, 0, 1.25), (0, 0, 1.45), "Spine"),
    ("Neck", (0, 0, 1.45), (0, 0, 1.54), "Chest"),
    ("Head", (0, 0, 1.54), (0, 0, 1.82), "Neck"),
]
for _side, _sx in (("L", 1), ("R", -1)):
    BONES += [
        (f"Shoulder.{_side}", (0.06 * _sx, 0, 1.42), (0.19 * _sx, 0, 1.42), "Chest"),
        (f"UpperArm.{_side}", (0.21 * _sx, 0, 1.41), (0.23 * _sx, 0, 1.14), f"Shoulder.{_side}"),
        (f"ForeArm.{_side}", (0.23 * _sx, 0, 1.14), (0.24 * _sx, 0, 0.90), f"UpperArm.{_side}"),
        (f"Hand.{_side}", (0.24 * _sx, 0, 0.90), (0.24 * _sx, 0, 0.80), f"ForeArm.{_side}"),
        (f"Thigh.{_side}", (0.10 * _sx, 0, 0.93), (0.10 * _sx, 0, 0.52), "Hips"),
        (f"Shin.{_side}", (0.10 * _sx, 0, 0.52), (0.10 * _sx, 0, 0.10), f"Thigh.{_side}"),
        (f"Foot.{_side}", (0.10 * _sx, 0, 0.10), (0.10 * _sx, -0.14, 0.04), f"Shin.{_side}"),
    ]

# Axes for the rotations of a pose, in the figure's axes.
X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def reset(fps):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = fps
    scene.frame_start = 0


def build_armature(name):
    bpy.ops.object.armature_add(location=(0, 0, 0))
    arm = bpy.context.active_object
    arm.name = name
    arm.data.name = "Skeleton"
    bpy.ops.object.mode_set(mode="EDIT")
    edit = arm.data.edit_bones
    edit.remove(edit[0])
    for bone, head, tail, parent in BONES:
        b = edit.new(bone)
        b.head, b.tail = Vector(head), Vector(tail)
        b.roll = 0.0
        if parent:
            b.parent = edit[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def join_body(parts, shade_floor):
    """Joins the parts into one triangulated mesh named Body, darkened softly towards the feet
    (a vertex colour multiplied into every material, from `shade_floor` at the soles to 1 at
    1.8 m)."""
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    body = bpy.context.active_object
    body.name = "Body"
    body.data.name = "BodyMesh"
    # Triangles, so the exporter can give every vertex a tangent.
    tri = body.modifiers.new("Triangulate", "TRIANGULATE")
    bpy.ops.object.modifier_apply(modifier=tri.name)
    attr = body.data.color_attributes.new("Shade", "BYTE_COLOR", "CORNER")
    for loop in body.data.loops:
        z = body.data.vertices[loop.vertex_index].co.z
        v = shade_floor + (1.0 - shade_floor) * min(max(z / 1.8, 0.0), 1.0)
        attr.data[loop.index].color = (v, v, v, 1.0)
    body.data.color_attributes.active_color = attr
    return body


def bind(body, arm):
    # Bound by the modifier only: a skinned mesh is a root node in glTF, where parents would
    # not move it anyway.
    mod = body.modifiers.new("Skeleton", "ARMATURE")
    mod.object = arm


def key_pose(arm, frame, pose):
    """pose: bone -> [(axis, degrees)] rotations in figure axes, applied in order, plus 'lift'
    and 'shift' (metres up and to the figure's left) for the root."""
    for pb in arm.pose.bones:
        pb.rotation_mode = "QUATERNION"
        q = Quaternion()
        for axis, degrees in pose.get(pb.name, []):
            q = Quaternion(Vector(axis), math.radians(degrees)) @ q
        b = pb.bone.matrix_local.to_quaternion()
        pb.rotation_quaternion = b.inverted() @ q @ b
        pb.keyframe_insert("rotation_quaternion", frame=frame)
        if pb.name == "Root":
            # The root bone points up its local y; its local x is the figure's left.
            pb.location = (pose.get("shift", 0.0), pose.get("lift", 0.0), 0)
            pb.keyframe_insert("location", frame=frame)
