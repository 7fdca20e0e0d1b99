#!/usr/bin/env python3
"""Writes the flag-planting experience scenes of the countries whose own challenge is still to
come: the intro's lesson slides and video, a lesson on the detected floor where the user plants
the country's flag on a plinth, and the face-tracker lens with the record button.

The scenes share the flag pin, its materials and one state machine (content/catalog/experiences
/flag); each country adds a variant of the pin with its flag and its scene. Run from the
repository root; the outputs are committed.
"""
import json
import os
import struct

COUNTRIES = [
    # folder, scene and data name, lesson copy stem, title copy stem, flag and pin address stem
    ("usa", "USA", "USA", "USA", "USA"),
    ("germany", "Germany", "GERMANY", "GERMANY", "Germany"),
    ("greece", "Greece", "GREECE", "GREECE", "Greece"),
    ("japan", "Japan", "JAPAN", "JAPAN", "Japan"),
    ("southkorea", "SouthKorea", "SOUTHKOREA", "SOUTH_KOREA", "SouthKorea"),
    ("sweden", "Sweden", "SWEDEN", "SWEDEN", "Sweden"),
    ("brazil", "Brazil", "BRAZIL", "BRAZIL", "Brazil"),
]

ROOT = os.path.join("content", "catalog", "experiences")
NAVY = "#0E1436"


def rect(size, pos=(0, 0), anchor=(0.5, 0.5)):
    return {"type": "RectTransform",
            "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                       "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def full_rect():
    return {"type": "RectTransform",
            "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def label(key, color, size, box):
    return [rect(box),
            {"type": "Text", "fields": {"text": key, "color": color, "raycastTarget": False,
                                        "style": {"fontSize": size, "alignment": "MiddleCenter",
                                                  "lineSpacing": 1.1}}},
            {"type": "LocalisedText", "fields": {"key": key}}]


def panel_handler(state, panel_id, panel_type):
    target = {"component": [panel_id, panel_type]}
    return {"type": "StateHandler",
            "fields": {"stateMachine": {"asset": "experiences/flag/flow"},
                       "state": {"asset": "experiences/flag/" + state},
                       "OnStateEnterEvent": [{"target": target, "method": "ShowContent"}],
                       "OnStateExitEvent": [{"target": target, "method": "HideContent"}]}}


def panel(kind):
    return {"type": kind,
            "fields": {"tweenSpeed": {"asset": "tunables/lesson-tween"},
                       "tweenEase": {"asset": "tunables/lesson-ease"}, "showDelay": 0.5}}


def scene(folder, name, key, title, art):
    def o(id_, obj_name, parent, components, active=True):
        obj = {"id": id_, "name": obj_name}
        if parent:
            obj["parent"] = parent
        if not active:
            obj["active"] = False
        obj["components"] = components
        return obj

    lesson_panel = panel("ExperienceLesson")
    lesson_panel["fields"].update(content={"object": 4}, canvasGroup={"component": [4, "CanvasGroup"]})
    lens_panel = panel("ExperienceLens")
    lens_panel["fields"].update(content={"object": 12}, canvasGroup={"component": [12, "CanvasGroup"]})
    controller = {"type": "PlacementExperienceController", "fields": {
        "stateMachine": {"asset": "experiences/flag/flow"},
        "introState": {"asset": "experiences/flag/intro"},
        "lessonState": {"asset": "experiences/flag/lesson"},
        "lensState": {"asset": "experiences/flag/lens"},
        "experienceItemData": {"asset": name + "Data"},
        "lessonTemplate": {"asset": "templates/lesson-canvas"},
        "slide1Tag": "LESSON_%s_1" % key, "slide2Tag": "LESSON_%s_2" % key,
        "slide3Tag": "LESSON_%s_3" % key,
        "videoClipName": folder + "-intro.mp4",
        "previewTemplate": {"asset": "templates/placement-preview"},
        "templateToPlace": {"asset": "experiences/%s/flag-pin" % folder},
        "placement": {"component": [1, "PlacementHelper"]},
        "placeButton": {"component": [7, "Button"]},
        "rewardButton": {"component": [9, "ExperienceUnlockRewardButton"]},
        "cameraRecordButton": {"component": [16, "CameraRecordButton"]}}}
    pill = {"asset": "Images/Carousel/Pill"}
    circle = {"asset": "UI/Shapes/Circle"}
    objects = [
        o(1, name + "Experience", None, [
            controller, {"type": "PlacementHelper"}, {"type": "AppFlowRequests"},
            panel_handler("lesson", 3, "ExperienceLesson"),
            panel_handler("lens", 11, "ExperienceLens")]),
        o(2, name + "ExperienceCanvas", 1, [{"type": "Canvas", "fields": {"sortingOrder": 5}},
                                           {"type": "CanvasScaler"}]),
        # The lesson: where to aim, and a word that the country's own challenge comes later.
        o(3, "ChallengePanel", 2, [full_rect(), lesson_panel]),
        o(4, "ChallengeContent", 3, [full_rect(), {"type": "CanvasGroup"}]),
        o(5, "ChallengeNote", 4, [
            rect((900, 218), (0, -320), (0.5, 1)),
            {"type": "Image", "fields": {"sprite": {"asset": "UI/Shapes/Toast"}, "color": "#FFFFFF",
                                         "raycastTarget": False}}]),
        o(6, "ChallengeNoteText", 5, label("EXPERIENCE_FLAG_NOTE", NAVY, 38, (820, 110))),
        o(7, "PlaceButton", 2, [
            rect((660, 154), (0, 260), (0.5, 0)),
            {"type": "Image", "fields": {"sprite": pill, "color": "#4BE38A"}}, {"type": "Button"}]),
        o(8, "PlaceButtonLabel", 7, label("EXPERIENCE_PLACE_FLAG", "#0B3D2E", 48, (620, 130))),
        o(9, "RewardButton", 2, [
            rect((660, 154), (0, 260), (0.5, 0)),
            {"type": "Image", "fields": {"sprite": pill, "color": "#F2C14E"}}, {"type": "Button"},
            {"type": "ExperienceUnlockRewardButton",
             "fields": {"button": {"component": [9, "Button"]}}}], active=False),
        o(10, "RewardButtonLabel", 9, label("EXPERIENCE_UNLOCK_LENS", "#3A2404", 48, (620, 130))),
        # The lens: the country's pin and name, the record button and the way back. The bottom
        # row keeps clear of the share stamp that recordings carry in their bottom right corner.
        o(11, "LensPanel", 2, [full_rect(), lens_panel]),
        o(12, "LensOverlay", 11, [full_rect(), {"type": "CanvasGroup"}]),
        o(13, "LensHeader", 12, [
            rect((480, 222), (0, -300), (0.5, 1)),
            {"type": "Image", "fields": {"sprite": {"asset": "Lesson/Card"}, "color": NAVY + "D9",
                                         "raycastTarget": False}}]),
        o(14, "LensPin", 13, [
            rect((80, 100), (0, 45)), {"type": "Image", "fields": {"raycastTarget": False}},
            {"type": "AddressableImage", "fields": {"targetImage": {"component": [14, "Image"]},
                                                    "imageAddress": "Images/Pins/" + art}}]),
        o(15, "LensTitle", 13, label("EXPERIENCE_%s_TITLE" % title, "#FFFFFF", 56, (800, 90))),
        o(16, "RecordButton", 12, [
            rect((150, 150), (0, 230), (0.5, 0)),
            {"type": "Image", "fields": {"color": "#FFFFFF", "sprite": circle,
                                         "material": {"asset": "capture/record-ring-material"}}},
            {"type": "MediaCapture"},
            {"type": "CameraRecordButton", "fields": {
                "experienceSelectedData": {"asset": "data/experience-selected"},
                "previewTemplate": {"asset": "capture/preview-panel"}}}]),
        o(18, "RecordButtonCore", 16, [
            rect((112, 112)),
            {"type": "Image", "fields": {"color": "#E8413C", "raycastTarget": False,
                                         "sprite": circle}}]),
        o(19, "ExperienceBackButton", 12, [
            rect((275, 110), (200, 230), (0, 0)),
            {"type": "Image", "fields": {"sprite": {"asset": "Lesson/Pill"}, "color": "#FFFFFF"}},
            {"type": "Button", "fields": {"onClick": [
                {"target": {"component": [1, "AppFlowRequests"]}, "method": "Back"}]}}]),
        o(20, "ExperienceBackLabel", 19, label("BACK", NAVY, 40, (255, 100))),
    ]
    # The title sits under the pin rather than where the label helper centres it.
    objects[14]["components"][0] = rect((440, 90), (0, -55))
    return {"objects": objects}


def png_width(path):
    with open(path, "rb") as png:
        header = png.read(24)
    return struct.unpack(">I", header[16:20])[0]


# The pin is planted where its pole stands and its whole cloth flies to one side, so the pole
# at the middle of the view leaves the cloth only half the screen. At full size (a 77 cm pole,
# the USA's cloth reaching 39 cm from it) the cloth ran off a portrait screen's edge whenever
# the pin stood nearer than 1.2 m (the AR camera's 60 degree view is 0.65 m wide 1 m away):
# as a tabletop flag it stays on screen down to 0.75 m.
PIN_SCALE = 0.6


def flag_variant(folder, art):
    # The flags are 200 px high and as wide as their proportions ask; at 0.1 scale (1 mm a
    # pixel, before the pin's own scale) the cloth's inner edge meets the 12 mm pole. The pin
    # is placed facing the user, and the cloth is turned to show its front, so it flies to the
    # user's right.
    width = png_width(os.path.join(ROOT, "art", "flag-%s.png" % folder))
    return {"address": "experiences/%s/flag-pin" % folder, "objects": [
        {"template": "experiences/flag/pin", "name": "FlagPin",
         "transform": {"scale": [PIN_SCALE] * 3}, "overrides": {
            "Flag": {"transform": {"position": [-round(0.012 + width / 2000.0, 4), 0.64, 0]},
                     "components": [{"type": "SpriteRenderer", "fields": {
                "sprite": {"asset": "Images/Flags/" + art}}}]}}}]}


def write(path, doc):
    # One object a line, as the hand-written scenes are.
    head = "{ "
    if "address" in doc:
        head += '"address": %s, ' % json.dumps(doc["address"])
    lines = ["  " + json.dumps(obj, ensure_ascii=False) for obj in doc["objects"]]
    with open(path, "w", encoding="utf-8") as out:
        out.write(head + '"objects": [\n' + ",\n".join(lines) + " ] }\n")


def main():
    for folder, name, key, title, art in COUNTRIES:
        write(os.path.join(ROOT, folder, name + ".scene.json"), scene(folder, name, key, title, art))
        write(os.path.join(ROOT, folder, folder + "-flag-pin.template.json"),
              flag_variant(folder, art))


if __name__ == "__main__":
    main()
