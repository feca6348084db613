#!/usr/bin/env python3
"""Writes the kitchen's object templates: devices at every grade, products in every composition
the starter mix graphs reach, pans and money, and the figures of the cooks and customers with
their clips and animator graphs. Everything is composed from shared parts with `use`.

    tools/art/kitchen_objects.py            # rewrites content/Restaurant/{Arena,Meta,...}

Run it after changing the parts below; the templates it writes are checked in."""

import os
import textwrap

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
written = []


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(textwrap.dedent(text).lstrip("\n"))
    written.append(path)


def v(*xs):
    return "[" + ", ".join(fmt(x) for x in xs) + "]"


def fmt(x):
    if isinstance(x, float):
        s = ("%.3f" % x).rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(x)


# ---------------------------------------------------------------- materials

PALETTE = {
    # counters and devices
    "Cream": "#FFF1D6", "Wood": "#C98B4F", "WoodDark": "#8E5A2E", "Steel": "#C9D3DC", "SteelDark": "#6E7B88",
    "Black": "#2E2B2B", "Red": "#E5483B", "Orange": "#FF9F1C", "Yellow": "#FFD23F", "Teal": "#22B5A7",
    "Blue": "#3C8DDE", "Green": "#4DBB3A", "Purple": "#9B5DE5", "Pink": "#FF7AA8", "White": "#FFFFFF",
    "Gold": "#F5B82E", "Silver": "#DCE3EA", "Flame": "#FF7A1A", "FlameCore": "#FFE066", "Glass": "#BFE6F2",
    "Grey": "#9AA0A6", "Coal": "#5A2A1A",
    # food
    "Bun": "#E7A24A", "BunTop": "#EDA84C", "Sesame": "#FFF6DE", "PattyRaw": "#E9757C", "Patty": "#7B4322",
    "Burnt": "#2A1D18", "Lettuce": "#6DC24B", "LettuceRaw": "#4FA83A", "Tomato": "#E33B2E", "TomatoStem": "#3C8A2E",
    "Cheese": "#FFC83D", "Cola": "#4A2413", "Juice": "#FF9A1F", "Creamsoda": "#FF7AB6", "Cup": "#F4F4F4",
    "HotdogBun": "#E9A957", "SausageRaw": "#F08C8C", "Sausage": "#B5542E", "Ketchup": "#D7261E",
    "Mustard": "#F2C21B", "Chips": "#F7D35C", "ChipsBag": "#E5483B", "Cone": "#D9A55B", "Vanilla": "#FFF1C9",
    "Blueberry": "#8A7CF0", "Pistachio": "#A6D86B", "Chocolate": "#6B3B22", "Caramel": "#D98E2B",
    "Milk": "#FAFAF5", "Bowl": "#9FD8F0", "Plate": "#FFFFFF", "Donut": "#F59AC2", "Coin": "#FFC933",
    "Paper": "#7FB7E8",
    # figures
    "Skin": "#F6C9A4", "SkinTan": "#D9A07A", "SkinDark": "#8D5A3B", "Hair": "#5A3A1E", "HairGinger": "#E0762B",
    "HairBlond": "#F2D06B", "HairBlack": "#2B2323", "HairGrey": "#C9C9C9", "ChefWhite": "#FAFAFA",
    "Apron": "#22B5A7", "Trousers": "#3D4A66", "Shoe": "#4A3426", "Eye": "#2B2323", "Cheek": "#FF9E9E",
}


def materials():
    write("Restaurant/Textures/MatCap.svg", """
        <svg xmlns="http://www.w3.org/2000/svg" width="128" height="128">
          <defs>
            <radialGradient id="g" cx="38%" cy="32%" r="75%">
              <stop offset="0%" stop-color="#ffffff"/>
              <stop offset="35%" stop-color="#f4f1ec"/>
              <stop offset="75%" stop-color="#c9c2b8"/>
              <stop offset="100%" stop-color="#8f877c"/>
            </radialGradient>
          </defs>
          <rect x="0" y="0" width="128" height="128" fill="#8f877c"/>
          <circle cx="64" cy="64" r="64" fill="url(#g)"/>
        </svg>
        """)
    write("Restaurant/Textures/Puff.svg", """
        <svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
          <defs>
            <radialGradient id="p" cx="50%" cy="50%" r="50%">
              <stop offset="0%" stop-color="#ffffff" stop-opacity="1"/>
              <stop offset="60%" stop-color="#ffffff" stop-opacity="0.6"/>
              <stop offset="100%" stop-color="#ffffff" stop-opacity="0"/>
            </radialGradient>
          </defs>
          <circle cx="32" cy="32" r="32" fill="url(#p)"/>
        </svg>
        """)
    for name, colour in PALETTE.items():
        write(f"Restaurant/Materials/{name}.yaml", f"""
            asset: Material
            shader: Zs/MatCap/Common
            _MatCap: Restaurant/Textures/MatCap
            _Color: "{colour}"
            """)
    # The glow over a product about to burn; its tint's alpha blinks.
    write("Restaurant/Materials/Warning.yaml", """
        asset: Material
        shader: Zs/Unlit/Transparent
        _MainTex: Restaurant/Textures/Puff
        _TintColor: "#C3000000"
        """)
    write("Restaurant/Materials/Ring.yaml", """
        asset: Material
        shader: Zs/Unlit/Transparent
        _Color: "#FFFFFFFF"
        _TintColor: "#FFE066FF"
        """)


def mesh(kind, material, **shape):
    if kind == "RoundedBox" and "edgeSegments" not in shape:
        shape["edgeSegments"] = 1
    parts = [f"kind: {kind}"] + [f"{k}: {val}" for k, val in shape.items()]
    return f"MeshRenderer: {{shape: {{{', '.join(parts)}}}, material: Restaurant/Materials/{material}}}"


def obj(name, indent, mesh_text=None, position=None, rotation=None, scale=None, extra=None, active=None):
    pad = " " * indent
    fields = []
    if position is not None:
        fields.append(f"position: {v(*position)}")
    if rotation is not None:
        fields.append(f"rotation: {v(*rotation)}")
    if scale is not None:
        fields.append(f"scale: {v(*scale)}")
    if active is not None:
        fields.append(f"active: {'true' if active else 'false'}")
    lines = [f"{pad}{name}:"]
    for f_ in fields:
        lines.append(f"{pad}  {f_}")
    if mesh_text:
        lines.append(f"{pad}  {mesh_text}")
    if extra:
        for e in extra:
            lines.append(f"{pad}  {e}")
    if len(lines) == 1:
        lines[0] += " {}"
    return "\n".join(lines) + "\n"


# Mesh detail follows size: a whole kitchen of devices and eight figures must stay within the
# low tier's triangle budget, and small parts seen from above need few facets to read as round.
def box(name, indent, material, size, position, radius=0.06, rotation=None):
    if radius < 0.02 or min(size) <= 0.06 or max(size) < 0.3:
        # Too thin or too sharp for a rounding to show: a plain box.
        return obj(name, indent, mesh("Box", material, size=v(*size)), position, rotation)
    edges = 2 if min(size) >= 0.5 and radius >= 0.1 else 1
    return obj(name, indent, mesh("RoundedBox", material, size=v(*size), radius=fmt(radius), edgeSegments=edges),
               position, rotation)


def round_steps(radius):
    return 6 if radius <= 0.06 else 8 if radius < 0.2 else 10


def cyl(name, indent, material, radius, height, position, rotation=None, segments=None):
    segments = segments or round_steps(radius)
    return obj(name, indent, mesh("Cylinder", material, radius=fmt(radius), height=fmt(height), segments=segments),
               position, rotation)


def sphere(name, indent, material, radius, position, scale=None, segments=None):
    segments = segments or (6 if radius < 0.06 else 8 if radius < 0.15 else 10)
    rings = 3 if radius < 0.06 else 4 if radius < 0.15 else 6
    return obj(name, indent, mesh("Sphere", material, radius=fmt(radius), segments=segments, rings=rings), position,
               scale=scale)


def capsule(name, indent, material, radius, height, position, rotation=None):
    segments = 10 if radius >= 0.2 else 6
    return obj(name, indent, mesh("Capsule", material, radius=fmt(radius), height=fmt(height), segments=segments,
                                  rings=2),
               position, rotation)


def lathe(name, indent, material, profile, position, segments=16):
    prof = "[" + ", ".join(v(*p) for p in profile) + "]"
    return obj(name, indent, mesh("Lathe", material, segments=segments, profile=prof), position)


def torus(name, indent, material, radius, tube, position, rotation=None, thin=False):
    # A thin ring seen from afar (a bin's rim, a lock's shackle) shows no facets: four sides, and
    # fewer steps around a small ring.
    segments = 10 if thin and radius < 0.1 else 16
    rings = 4 if thin else 6
    return obj(name, indent, mesh("Torus", material, radius=fmt(radius), tube=fmt(tube), segments=segments,
                                  rings=rings), position, rotation)


# ---------------------------------------------------------------- products

# Each piece: (part template, height it adds to the stack).
PIECE = {
    ("Bread", "bottom"): ("BunBottom", 0.09),
    ("Meat", ("Fresh",)): ("PattyRaw", 0.07),
    ("Meat", ("Fresh", "Fried")): ("Patty", 0.07),
    ("Meat", ("Fresh", "Fried", "Burned")): ("PattyBurnt", 0.07),
    ("Salad", ("Fresh",)): ("LettuceHead", 0.22),
    ("Salad", ("Fresh", "Sliced")): ("LettuceLeaf", 0.035),
    ("Tomato", ("Fresh",)): ("TomatoWhole", 0.2),
    ("Tomato", ("Fresh", "Sliced")): ("TomatoSlice", 0.04),
    ("Cheese", ("Fresh",)): ("CheeseBlock", 0.16),
    ("Cheese", ("Fresh", "Sliced")): ("CheeseSlice", 0.025),
}
STACK_ORDER = {"Meat": 0, "Cheese": 1, "Tomato": 2, "Salad": 3}


def product_parts():
    p = "Restaurant/Arena/Products/Parts/"
    write(p + "BunBottom.yaml",
          "Bun:\n" + lathe("Shape", 2, "Bun", [[0, 0], [0.21, 0], [0.23, 0.05], [0.22, 0.09], [0, 0.09]], [0, 0, 0]))
    write(p + "BunTop.yaml", "Bun:\n"
          + lathe("Dome", 2, "BunTop", [[0, 0], [0.23, 0], [0.23, 0.03], [0.2, 0.1], [0.12, 0.15], [0, 0.165]], [0, 0, 0])
          + sphere("Seed1", 2, "Sesame", 0.018, [0.07, 0.14, 0.02], scale=[1, 0.5, 1.6])
          + sphere("Seed2", 2, "Sesame", 0.018, [-0.06, 0.145, 0.06], scale=[1.6, 0.5, 1])
          + sphere("Seed3", 2, "Sesame", 0.018, [-0.02, 0.15, -0.08], scale=[1, 0.5, 1.6])
          + sphere("Seed4", 2, "Sesame", 0.018, [0.12, 0.115, -0.07], scale=[1.6, 0.5, 1]))
    for name, material in (("PattyRaw", "PattyRaw"), ("Patty", "Patty"), ("PattyBurnt", "Burnt")):
        extra = ""
        if name == "Patty":
            extra = (box("Mark1", 2, "Burnt", [0.3, 0.012, 0.025], [0, 0.07, -0.06], 0.005)
                     + box("Mark2", 2, "Burnt", [0.3, 0.012, 0.025], [0, 0.07, 0.06], 0.005))
        if name == "PattyBurnt":
            extra = sphere("Char", 2, "Black", 0.07, [0.06, 0.06, 0.04], scale=[1, 0.35, 1])
        write(p + name + ".yaml", "Patty:\n" + cyl("Shape", 2, material, 0.2, 0.07, [0, 0.035, 0]) + extra)
    write(p + "LettuceLeaf.yaml", "Leaf:\n"
          + cyl("Shape", 2, "Lettuce", 0.235, 0.03, [0, 0.015, 0], segments=12)
          + cyl("Frill", 2, "LettuceRaw", 0.245, 0.02, [0, 0.012, 0], rotation=[0, 15, 0], segments=9))
    write(p + "LettuceHead.yaml", "Head:\n"
          + sphere("Shape", 2, "LettuceRaw", 0.14, [0, 0.12, 0], scale=[1, 0.85, 1])
          + sphere("LeafA", 2, "Lettuce", 0.09, [0.08, 0.16, 0.02])
          + sphere("LeafB", 2, "Lettuce", 0.09, [-0.07, 0.15, -0.05]))
    write(p + "TomatoSlice.yaml", "Slice:\n"
          + cyl("Shape", 2, "Tomato", 0.19, 0.04, [0, 0.02, 0])
          + cyl("Seeds", 2, "Cheese", 0.09, 0.042, [0, 0.02, 0], segments=6))
    write(p + "TomatoWhole.yaml", "Tomato:\n"
          + sphere("Shape", 2, "Tomato", 0.13, [0, 0.11, 0], scale=[1, 0.85, 1])
          + cyl("Stem", 2, "TomatoStem", 0.05, 0.03, [0, 0.22, 0], segments=5))
    write(p + "CheeseSlice.yaml", "Slice:\n" + box("Shape", 2, "Cheese", [0.36, 0.025, 0.36], [0, 0.012, 0], 0.01, rotation=[0, 45, 0]))
    write(p + "CheeseBlock.yaml", "Block:\n"
          + box("Shape", 2, "Cheese", [0.3, 0.16, 0.22], [0, 0.08, 0], 0.03)
          + sphere("Hole1", 2, "Gold", 0.03, [0.1, 0.12, 0.1])
          + sphere("Hole2", 2, "Gold", 0.025, [-0.06, 0.06, 0.11]))
    write(p + "Plate.yaml", "Plate:\n" + lathe("Shape", 2, "Plate", [[0, 0], [0.26, 0], [0.33, 0.04], [0.3, 0.04], [0, 0.02]], [0, 0, 0]))
    write(p + "Cup.yaml", "Cup:\n"
          + lathe("Shape", 2, "Cup", [[0, 0], [0.12, 0], [0.16, 0.36], [0.15, 0.36], [0.11, 0.02], [0, 0.02]], [0, 0, 0])
          + cyl("Band", 2, "Red", 0.152, 0.06, [0, 0.22, 0]))
    write(p + "HotdogBun.yaml", "Bun:\n"
          + capsule("Left", 2, "HotdogBun", 0.07, 0.46, [-0.055, 0.07, 0], rotation=[0, 0, 90])
          + capsule("Right", 2, "HotdogBun", 0.07, 0.46, [0.055, 0.07, 0], rotation=[0, 0, 90])
          + box("Base", 2, "HotdogBun", [0.44, 0.05, 0.2], [0, 0.03, 0], 0.02))
    for name, material in (("SausageRaw", "SausageRaw"), ("Sausage", "Sausage"), ("SausageBurnt", "Burnt")):
        extra = ""
        if name == "Sausage":
            extra = (box("Mark1", 2, "Burnt", [0.02, 0.1, 0.1], [-0.08, 0, 0], 0.005)
                     + box("Mark2", 2, "Burnt", [0.02, 0.1, 0.1], [0.08, 0, 0], 0.005))
        write(p + name + ".yaml", "Sausage:\n" + capsule("Shape", 2, material, 0.045, 0.5, [0, 0, 0], rotation=[0, 0, 90]) + extra)
    for name, material in (("KetchupLine", "Ketchup"), ("MustardLine", "Mustard")):
        write(p + name + ".yaml", "Sauce:\n"
              + capsule("A", 2, material, 0.022, 0.16, [-0.09, 0, 0], rotation=[0, 30, 90])
              + capsule("B", 2, material, 0.022, 0.16, [0, 0, 0], rotation=[0, -30, 90])
              + capsule("C", 2, material, 0.022, 0.16, [0.09, 0, 0], rotation=[0, 30, 90]))
    write(p + "Cone.yaml", "Cone:\n"
          + lathe("Shape", 2, "Cone", [[0, 0], [0.02, 0], [0.11, 0.32], [0.12, 0.34], [0, 0.34]], [0, 0, 0])
          + torus("Rim", 2, "Caramel", 0.11, 0.02, [0, 0.33, 0]))
    for flavour in ("Vanilla", "Blueberry", "Pistachio"):
        write(p + flavour + "Scoop.yaml", "Scoop:\n"
              + sphere("Shape", 2, flavour, 0.12, [0, 0.1, 0], scale=[1, 0.9, 1])
              + torus("Drip", 2, flavour, 0.1, 0.03, [0, 0.03, 0]))
    for name, material in (("ChocolateDrip", "Chocolate"), ("CaramelDrip", "Caramel")):
        write(p + name + ".yaml", "Topping:\n"
              + sphere("Cap", 2, material, 0.1, [0, 0.03, 0], scale=[1.05, 0.45, 1.05])
              + sphere("DropA", 2, material, 0.03, [0.09, -0.02, 0.02])
              + sphere("DropB", 2, material, 0.025, [-0.07, -0.03, 0.05]))
    write(p + "DirtyBowl.yaml", "Bowl:\n"
          + lathe("Shape", 2, "Grey", [[0, 0], [0.1, 0], [0.22, 0.12], [0.21, 0.13], [0.09, 0.02], [0, 0.02]], [0, 0, 0])
          + sphere("Smear", 2, "Chocolate", 0.08, [0.03, 0.05, 0.02], scale=[1, 0.3, 1]))
    write(p + "Glass.yaml", "Glass:\n"
          + lathe("Shape", 2, "Glass", [[0, 0], [0.1, 0], [0.1, 0.02], [0.14, 0.38], [0.13, 0.38], [0.09, 0.03], [0, 0.03]], [0, 0, 0]))
    write(p + "Bowl.yaml", "Bowl:\n"
          + lathe("Shape", 2, "Bowl", [[0, 0], [0.1, 0], [0.22, 0.12], [0.21, 0.13], [0.09, 0.02], [0, 0.02]], [0, 0, 0]))
    write(p + "ChipsBag.yaml", "Bag:\n"
          + box("Shape", 2, "ChipsBag", [0.26, 0.3, 0.12], [0, 0.15, 0], 0.04)
          + box("Label", 2, "Yellow", [0.16, 0.1, 0.125], [0, 0.16, 0], 0.02)
          + sphere("ChipA", 2, "Chips", 0.05, [0.04, 0.31, 0], scale=[1, 0.3, 1])
          + sphere("ChipB", 2, "Chips", 0.05, [-0.05, 0.3, 0.02], scale=[1, 0.3, 1]))


def product_name(pieces):
    """A readable template name from the composition."""
    names = []
    for product, stages in pieces:
        s = [x for x in stages if x != "Fresh"]
        names.append(product + "".join(s))
    return "_".join(names)


def stack_product(pieces):
    """The model and view class of one composition."""
    kinds = {p for p, _ in pieces}
    stages = {p: tuple(sorted(s, key=["Fresh", "Fried", "Grilled", "Sliced", "Filled", "Shaken", "Burned"].index)) for p, s in pieces}
    model = ""
    cls = "ProductViewAbstract"
    progress = []
    plate = True
    indent = 4
    if "Bread" in kinds:
        cls = "BreadView"
        y = 0.03
        model += f"    Bottom: {{use: Restaurant/Arena/Products/Parts/BunBottom, position: {v(0, y, 0)}}}\n"
        y += 0.09
        layer = sorted((p for p in kinds if p != "Bread"), key=lambda p: STACK_ORDER[p])
        for p in layer:
            part, h = PIECE[(p, stages[p])]
            model += f"    {p}: {{use: Restaurant/Arena/Products/Parts/{part}, position: {v(0, y, 0)}}}\n"
            y += h
        model += f"    Top: {{use: Restaurant/Arena/Products/Parts/BunTop, position: {v(0, y, 0)}}}\n"
        if not layer:
            progress = []
    elif "BreadHotdog" in kinds:
        cls = "BreadHotdogView"
        model += "    Bun: {use: Restaurant/Arena/Products/Parts/HotdogBun, position: [0, 0.03, 0]}\n"
        if "Salad" in kinds:
            model += "    Salad: {use: Restaurant/Arena/Products/Parts/LettuceLeaf, position: [0, 0.1, 0], scale: [1.1, 1, 0.5]}\n"
        if "Cheese" in kinds:
            model += "    Cheese: {use: Restaurant/Arena/Products/Parts/CheeseSlice, position: [0, 0.12, 0], scale: [1.2, 1, 0.45]}\n"
        if "Sausage" in kinds:
            model += "    Sausage: {use: Restaurant/Arena/Products/Parts/Sausage, position: [0, 0.15, 0]}\n"
        if "Ketchup" in kinds:
            model += "    Ketchup: {use: Restaurant/Arena/Products/Parts/KetchupLine, position: [0, 0.2, 0]}\n"
        if "Mustard" in kinds:
            model += "    Mustard: {use: Restaurant/Arena/Products/Parts/MustardLine, position: [0, 0.2, 0.01]}\n"
        progress = ["Timer"]
    elif kinds == {"Meat"}:
        cls = "MeatView"
        part = PIECE[("Meat", stages["Meat"])][0]
        model += f"    Patty: {{use: Restaurant/Arena/Products/Parts/{part}, position: [0, 0.03, 0]}}\n"
        progress = ["Timer", "TimerOver"] if stages["Meat"] == ("Fresh",) else ["TimerOver"]
    elif kinds == {"Sausage"}:
        cls = "SausageView"
        s = stages["Sausage"]
        part = "SausageRaw" if s == ("Fresh",) else ("SausageBurnt" if "Burned" in s else "Sausage")
        model += f"    Sausage: {{use: Restaurant/Arena/Products/Parts/{part}, position: [0, 0.08, 0]}}\n"
        progress = ["Timer", "TimerOver"] if s == ("Fresh",) else ["TimerOver"]
    elif len(kinds) == 1 and next(iter(kinds)) in ("Salad", "Tomato", "Cheese"):
        p = next(iter(kinds))
        cls = {"Salad": "SaladView", "Tomato": "TomatoView", "Cheese": "CheeseView"}[p]
        part = PIECE[(p, stages[p])][0]
        if stages[p] == ("Fresh",):
            model += f"    {p}: {{use: Restaurant/Arena/Products/Parts/{part}, position: [0, 0.03, 0]}}\n"
            progress = ["Numeric"]
        else:
            for i in range(3):
                model += f"    {p}{i}: {{use: Restaurant/Arena/Products/Parts/{part}, position: {v(0.03 * (i - 1), 0.03 + 0.045 * i, 0.02 * (1 - i))}, scale: [0.7, 1, 0.7]}}\n"
    elif kinds & {"Cola", "Juice", "Creamsoda"}:
        p = next(iter(kinds))
        cls = "DrinkView"
        plate = False
        filled = "Filled" in stages[p]
        model += "    Cup: {use: Restaurant/Arena/Products/Parts/Cup}\n"
        model += obj("Drink", 4, mesh("Cylinder", p, radius="0.14", height="0.03", segments=16), [0, 0.33 if filled else 0.05, 0],
                     scale=[1, 1, 1] if filled else [0.8, 1, 0.8])
        if filled:
            model += cyl("Straw", 4, "White", 0.015, 0.3, [0.05, 0.42, 0.02], rotation=[0, 0, -12], segments=8)
        progress = ["Timer"]
        return cls, model, progress, plate, {"progressObject": "Model/Drink", "fromY": 0.05, "toY": 0.33, "fromScale": 0.8, "toScale": 1}
    elif kinds == {"Ketchup"} or kinds == {"Mustard"}:
        p = next(iter(kinds))
        cls = "KetchupView" if p == "Ketchup" else "MustardView"
        model += f"    Sauce: {{use: Restaurant/Arena/Products/Parts/{p}Line, position: [0, 0.05, 0]}}\n"
    elif kinds == {"Chips"}:
        cls = "ChipsView"
        plate = False
        model += "    Bag: {use: Restaurant/Arena/Products/Parts/ChipsBag}\n"
    elif "WaferCone" in kinds:
        cls = "WaferConeView"
        plate = False
        model += "    Cone: {use: Restaurant/Arena/Products/Parts/Cone, position: [0, 0, 0]}\n"
        flavour = next((f for f in ("Vanilla", "Blueberry", "Pistachio") if f + "IceCream" in kinds), None)
        if flavour:
            model += f"    Scoop: {{use: Restaurant/Arena/Products/Parts/{flavour}Scoop, position: [0, 0.32, 0]}}\n"
            progress = ["Timer"]
        for t in ("Chocolate", "Caramel"):
            if t + "Topping" in kinds:
                model += f"    Topping: {{use: Restaurant/Arena/Products/Parts/{t}Drip, position: [0, 0.48, 0]}}\n"
    elif "IceCreamBowl" in kinds:
        cls = "IceCreamBowlView"
        plate = False
        model += "    Bowl: {use: Restaurant/Arena/Products/Parts/Bowl}\n"
        flavours = [f for f in ("Vanilla", "Blueberry", "Pistachio") if f + "IceCream" in kinds]
        spots = [(0, 0.1, 0)] if len(flavours) == 1 else [(-0.07, 0.1, 0.03), (0.07, 0.1, 0.03), (0, 0.15, -0.06)]
        for f, spot in zip(flavours, spots):
            model += f"    {f}: {{use: Restaurant/Arena/Products/Parts/{f}Scoop, position: {v(*spot)}, scale: [0.8, 0.8, 0.8]}}\n"
    elif "Milk" in kinds:
        flavour = next((f for f in ("Vanilla", "Blueberry", "Pistachio") if f + "IceCream" in kinds), None)
        shaken = "Shaken" in stages["Milk"]
        cls = "MilkShakeView" if flavour else "MilkView"
        plate = False
        model += "    Glass: {use: Restaurant/Arena/Products/Parts/Glass}\n"
        colour = flavour if (flavour and shaken) else "Milk"
        model += cyl("Drink", 4, colour, 0.125, 0.3, [0, 0.19, 0])
        if flavour and not shaken:
            model += f"    Scoop: {{use: Restaurant/Arena/Products/Parts/{flavour}Scoop, position: [0, 0.3, 0], scale: [0.9, 0.9, 0.9]}}\n"
            progress = ["Timer"]
        if shaken:
            model += sphere("Foam", 4, "White", 0.13, [0, 0.36, 0], scale=[1, 0.45, 1])
            model += cyl("Straw", 4, "Pink", 0.015, 0.3, [0.05, 0.45, 0.02], rotation=[0, 0, -12], segments=8)
            model += sphere("Cherry", 4, "Red", 0.04, [-0.03, 0.43, 0])
    elif len(kinds) == 1 and next(iter(kinds)).endswith("IceCream"):
        f = next(iter(kinds))[: -len("IceCream")]
        cls = "IceCreamView"
        plate = False
        model += f"    Scoop: {{use: Restaurant/Arena/Products/Parts/{f}Scoop, position: [0, 0.02, 0]}}\n"
        return cls, model, progress, plate, {"withScoopState": "Model/Scoop"}
    elif len(kinds) == 1 and next(iter(kinds)).endswith("Topping"):
        t = next(iter(kinds))[: -len("Topping")]
        model += lathe("Dish", 4, "White", [[0, 0], [0.14, 0], [0.17, 0.05], [0, 0.03]], [0, 0.02, 0])
        model += f"    Topping: {{use: Restaurant/Arena/Products/Parts/{t}Drip, position: [0, 0.06, 0]}}\n"
    elif kinds == {"IceCreamDirtyBowl"}:
        cls = "IceCreamDirtyBowlView"
        plate = False
        for i in range(4):
            model += f"    Bowl{i}: {{use: Restaurant/Arena/Products/Parts/DirtyBowl, position: {v(0, 0.05 * i, 0)}}}\n"
        return cls, model, progress, plate, {"bowls": "[Model/Bowl0, Model/Bowl1, Model/Bowl2, Model/Bowl3]"}
    elif kinds == {"Chocolate"}:
        cls = "ChocolateView"
        model += box("Bar", 4, "Chocolate", [0.3, 0.05, 0.18], [0, 0.05, 0], 0.015)
        model += box("Wrap", 4, "Red", [0.18, 0.06, 0.19], [0.07, 0.05, 0], 0.015)
    elif kinds == {"Lollypop"}:
        cls = "LollypopView"
        plate = False
        model += cyl("Stick", 4, "White", 0.015, 0.3, [0, 0.15, 0], segments=8)
        model += cyl("Candy", 4, "Pink", 0.12, 0.05, [0, 0.35, 0], rotation=[90, 0, 0])
        model += torus("Swirl", 4, "White", 0.07, 0.015, [0, 0.35, -0.026], rotation=[90, 0, 0])
    else:
        raise SystemExit("no look for " + repr(pieces))
    return cls, model, progress, plate, {}


def products(vertices):
    seen = {}
    for graph, pieces in vertices:
        key = tuple(sorted((p, tuple(sorted(s))) for p, s in pieces))
        if key in seen:
            continue
        name = product_name(sorted(pieces, key=lambda x: (x[0] != "Bread" and x[0] != "BreadHotdog", x[0])))
        seen[key] = name
        cls, model, progress, plate, extra = stack_product(pieces)
        entries = ", ".join(f"{{product: {p}, stages: [{', '.join(s)}]}}" for p, s in pieces)
        fields = [f"productModelView: Model", "shadow: Shadow", f"Products: [{entries}]"]
        if progress:
            fields.append(f"ProgressTypes: [{', '.join(progress)}]")
        if plate:
            fields.append("plates: [Plate]")
        for k, val in extra.items():
            fields.append(f"{k}: {val}")
        text = f"{cls}:\n" + "".join(f"  {f}\n" for f in fields)
        if plate:
            text += "Plate: {use: Restaurant/Arena/Products/Parts/Plate}\n"
        text += "Model:\n" + (model if model else "  {}\n")
        text += "Shadow: {BlobShadow: {size: [0.55, 0.55], onGround: true}}\n"
        write(f"Restaurant/Arena/Products/{name}.yaml", text)
    return sorted(seen.values())


def read_vertices(path):
    """Lines of `graph {product: X, stages: [..]} ...` as the content test prints them."""
    out = []
    import re
    for line in open(path):
        line = line.strip()
        if not line:
            continue
        graph, rest = line.split(" ", 1)
        pieces = [(m.group(1), [s.strip() for s in m.group(2).split(",")])
                  for m in re.finditer(r"\{product: (\w+), stages: \[([^\]]*)\]\}", rest)]
        out.append((int(graph), pieces))
    return out


# ---------------------------------------------------------------- devices

DEVICE_FIELDS = ("productHolder: Root/View/Holder, view: Root/View, scalerAnimator: Root/View/Mesh, root: Root, "
                 "deviceGameInputCell: Hit")


def device_animations():
    a = "Restaurant/Animations/Device/"
    write(a + "DeviceClick.yaml", """
        asset: AnimationClip
        length: 0.25
        tracks:
          - {property: scale, keys: [[0, [1, 1, 1]], [0.08, [1.1, 0.88, 1.1]], [0.16, [0.96, 1.06, 0.96]], [0.25, [1, 1, 1]]]}
        events:
          - {time: 0.25, call: DeviceClickAnimationEnd}
        """)
    write(a + "Click.yaml", """
        asset: AnimatorController
        layers:
          - default: Rest
            states:
              Rest: {}
              DeviceClick: {clip: Restaurant/Animations/Device/DeviceClick, transitions: [{to: Rest, exitTime: 1}]}
        """)
    # A lid that opens and falls shut.
    write(a + "CoverOpen.yaml", """
        asset: AnimationClip
        length: 0.45
        tracks:
          - {property: rotation, keys: [[0, [0, 0, 0]], [0.12, [-70, 0, 0]], [0.3, [-70, 0, 0]], [0.45, [0, 0, 0]]]}
        """)
    write(a + "Cover.yaml", """
        asset: AnimatorController
        layers:
          - default: Default
            states:
              Default: {}
              OpenCover: {clip: Restaurant/Animations/Device/CoverOpen, transitions: [{to: Default, exitTime: 1}]}
        """)
    # Flames that flicker while something cooks.
    write(a + "Flicker.yaml", """
        asset: AnimationClip
        wrap: Loop
        length: 0.4
        tracks:
          - {property: scale, keys: [[0, [1, 1, 1]], [0.2, [1.15, 1.35, 1.15]], [0.4, [1, 1, 1]]]}
        """)
    write(a + "FlameOff.yaml", """
        asset: AnimationClip
        length: 0.1
        tracks:
          - {property: scale, mode: Linear, keys: [[0, [0.01, 0.01, 0.01]], [0.1, [0.01, 0.01, 0.01]]]}
        """)
    write(a + "Fire.yaml", """
        asset: AnimatorController
        layers:
          - default: Default
            states:
              Default: {clip: Restaurant/Animations/Device/FlameOff}
              SmallFire: {clip: Restaurant/Animations/Device/Flicker}
              StartBigFire: {clip: Restaurant/Animations/Device/Flicker, speed: 2}
        """)
    # The tap of a drink machine or the nozzle of a sauce bottle presses while it pours.
    write(a + "Pour.yaml", """
        asset: AnimationClip
        wrap: Loop
        length: 0.5
        tracks:
          - {property: scale, keys: [[0, [1, 1, 1]], [0.25, [1.08, 0.9, 1.08]], [0.5, [1, 1, 1]]]}
        """)
    write(a + "Rest.yaml", """
        asset: AnimationClip
        length: 0.1
        tracks:
          - {property: scale, keys: [[0, [1, 1, 1]], [0.1, [1, 1, 1]]]}
        """)
    write(a + "Dispenser.yaml", """
        asset: AnimatorController
        parameters: {FillStart: Trigger, FillEnd: Trigger, FillPrepare: Trigger}
        layers:
          - default: Default
            anyState:
              - {to: FillStart, when: [FillStart]}
              - {to: FillEnd, when: [FillEnd]}
              - {to: FillPrepare, when: [FillPrepare]}
            states:
              Default: {clip: Restaurant/Animations/Device/Rest}
              FillStart: {clip: Restaurant/Animations/Device/Pour}
              FillEnd: {clip: Restaurant/Animations/Device/Rest}
              FillPrepare: {clip: Restaurant/Animations/Device/Rest}
        """)
    write(a + "Shake.yaml", """
        asset: AnimationClip
        wrap: Loop
        length: 0.3
        tracks:
          - {property: rotation, keys: [[0, [0, 0, -6]], [0.15, [0, 0, 6]], [0.3, [0, 0, -6]]]}
        """)


def more_device_animations():
    a = "Restaurant/Animations/Device/"
    write(a + "OvenOpen.yaml", """
        asset: AnimationClip
        length: 0.5
        tracks:
          - {property: rotation, keys: [[0, [0, 0, 0]], [0.15, [60, 0, 0]], [0.35, [60, 0, 0]], [0.5, [0, 0, 0]]]}
        """)
    write(a + "OvenCooking.yaml", """
        asset: AnimationClip
        wrap: Loop
        length: 0.8
        tracks:
          - {path: Glow, property: scale, keys: [[0, [0.8, 0.8, 1]], [0.4, [1, 1, 1]], [0.8, [0.8, 0.8, 1]]]}
        """)
    write(a + "OvenReady.yaml", """
        asset: AnimationClip
        length: 0.6
        tracks:
          - {property: rotation, keys: [[0, [0, 0, 0]], [0.2, [75, 0, 0]], [0.6, [75, 0, 0]]]}
          - {path: Glow, property: scale, keys: [[0, [1, 1, 1]], [0.3, [0.01, 0.01, 0.01]]]}
        """)
    write(a + "OvenIdle.yaml", """
        asset: AnimationClip
        length: 0.1
        tracks:
          - {property: rotation, keys: [[0, [0, 0, 0]], [0.1, [0, 0, 0]]]}
          - {path: Glow, property: scale, keys: [[0, [0.01, 0.01, 0.01]], [0.1, [0.01, 0.01, 0.01]]]}
        """)
    write(a + "Oven.yaml", """
        asset: AnimatorController
        layers:
          - default: Default
            states:
              Default: {clip: Restaurant/Animations/Device/OvenIdle}
              Oven_Open_Anim: {clip: Restaurant/Animations/Device/OvenOpen, transitions: [{to: Default, exitTime: 1}]}
              Oven_Cooking_Anim: {clip: Restaurant/Animations/Device/OvenCooking}
              Oven_Ready_Anim: {clip: Restaurant/Animations/Device/OvenReady}
        """)
    write(a + "Conveyor_anim.yaml", """
        asset: AnimationClip
        length: 1
        tracks:
          - {path: Stripe, property: position.x, mode: Linear, keys: [[0, -0.35], [1, 0.35]]}
        events:
          - {time: 1, call: ConveyorDone}
        """)
    write(a + "Conveyor.yaml", """
        asset: AnimatorController
        parameters: {SpeedCoef: {type: Float, default: 1}}
        layers:
          - default: Default
            states:
              Default: {}
              Roll: {clip: Restaurant/Animations/Device/Conveyor_anim, speedParameter: SpeedCoef}
        """)


def device_base():
    write("Restaurant/Arena/Devices/Parts/Device.yaml", f"""
        # The frame of every device view: the model under Root/View/Mesh, the holder on top, the
        # tap collider and the press pulse.
        Root:
          View:
            Mesh:
              Animator: {{controller: Restaurant/Animations/Device/Click}}
              DeviceClickAnimationHandler: {{}}
            Holder: {{position: [0, 0.9, 0]}}
        Hit: {{BoxCollider: {{center: [0, 0.5, 0], size: [0.96, 1, 0.96]}}, DeviceGameInputCell: {{}}}}
        Shadow: {{BlobShadow: {{size: [1.3, 1.3], onGround: true}}}}
        """)
    # A counter: cream body, wooden top.
    write("Restaurant/Arena/Devices/Parts/Counter.yaml", "Counter:\n"
          + box("Body", 2, "Cream", [0.94, 0.74, 0.94], [0, 0.37, 0], 0.08)
          + box("Top", 2, "Wood", [1.0, 0.12, 1.0], [0, 0.8, 0], 0.05)
          # The plinth is seen only along its front edge: a plain box.
          + obj("Kick", 2, mesh("Box", "WoodDark", size=v(0.86, 0.08, 0.86)), [0, 0.04, 0]))


def grade_detail(grade, y):
    """Grade 1 adds a gold trim, grade 2 a star badge, grade 3 both and a second star."""
    out = ""
    if grade >= 1:
        out += box("Trim", 6, "Gold", [0.98, 0.04, 0.98], [0, y, 0], 0.02)
    if grade >= 2:
        out += sphere("Star", 6, "Yellow", 0.07, [0, y + 0.1, -0.47], scale=[1, 1, 0.4])
    if grade >= 3:
        out += sphere("Star2", 6, "Yellow", 0.07, [0.2, y + 0.1, -0.47], scale=[1, 1, 0.4])
    return out


BOX_CONTENT = {
    "BreadBox": "Bread_", "MeatBox": "Meat", "SaladBox": "Salad", "TomatoBox": "Tomato", "CheeseBox": "Cheese",
    "BreadHotdogBox": "BreadHotdog", "SausageBox": "Sausage", "ChipsBox": "Chips", "ChocoBox": "Chocolate",
    "LollypopBox": "Lollypop", "VanillaIceCreamBox": "VanillaIceCream", "BlueberryIceCreamBox": "BlueberryIceCream",
    "PistachioIceCreamBox": "PistachioIceCream", "WaferConeBox": "WaferCone", "MilkBox": "Milk",
}
BOX_COLOUR = {
    "BreadBox": "Orange", "MeatBox": "Red", "SaladBox": "Green", "TomatoBox": "Red", "CheeseBox": "Yellow",
    "BreadHotdogBox": "Orange", "SausageBox": "Pink", "ChipsBox": "Red", "ChocoBox": "WoodDark", "LollypopBox": "Pink",
    "VanillaIceCreamBox": "Blue", "BlueberryIceCreamBox": "Blue", "PistachioIceCreamBox": "Blue",
    "WaferConeBox": "Orange", "MilkBox": "Blue",
}


def device(type_name, grade, view_class, extra_fields, model, components=""):
    trim = {0: "Cream", 1: "Cream", 2: "Silver", 3: "Gold"}
    text = f"""use: Restaurant/Arena/Devices/Parts/Device
{view_class}: {{{DEVICE_FIELDS}{', ' + extra_fields if extra_fields else ''}}}
{components}Root:
  View:
    Mesh:
{model}{grade_detail(grade, 0.78)}"""
    write(f"Restaurant/Arena/Devices/{type_name}_{grade}.yaml", text)


def devices(grades):
    for type_name, levels in grades.items():
        for g in levels:
            make_device(type_name, g)


def product_icon(name, indent, y):
    """A sample of the box's product on its lid, so a stranger can tell the boxes apart."""
    paths = {
        "Bread_": "Bread", "Meat": "MeatFresh", "Salad": "Salad", "Tomato": "Tomato", "Cheese": "Cheese",
        "BreadHotdog": "BreadHotdog", "Sausage": "Sausage", "Chips": "Chips", "Chocolate": "Chocolate",
        "Lollypop": "Lollypop", "VanillaIceCream": "VanillaIceCream", "BlueberryIceCream": "BlueberryIceCream",
        "PistachioIceCream": "PistachioIceCream", "WaferCone": "WaferCone", "Milk": "Milk",
    }
    parts = {
        "Bread_": ("BunTop", 1.0), "Meat": ("PattyRaw", 1.0), "Salad": ("LettuceHead", 1.0), "Tomato": ("TomatoWhole", 1.0),
        "Cheese": ("CheeseBlock", 1.0), "BreadHotdog": ("HotdogBun", 0.9), "Sausage": ("SausageRaw", 0.9),
        "Chips": ("ChipsBag", 0.9), "Chocolate": None, "Lollypop": None, "VanillaIceCream": ("VanillaScoop", 1.0),
        "BlueberryIceCream": ("BlueberryScoop", 1.0), "PistachioIceCream": ("PistachioScoop", 1.0),
        "WaferCone": ("Cone", 0.9), "Milk": ("Glass", 0.8),
    }
    part = parts.get(name)
    pad = " " * indent
    if not part:
        return f"{pad}Sample: {{position: {v(0, y, 0)}}}\n"
    return f"{pad}Sample: {{use: Restaurant/Arena/Products/Parts/{part[0]}, position: {v(0, y, 0)}, scale: {v(part[1], part[1], part[1])}}}\n"


def make_device(t, g):
    M = "      "
    counter = "      Counter: {use: Restaurant/Arena/Devices/Parts/Counter}\n"
    if t in ("EmptyTable", "DirtyBowlTable"):
        model = (box("Top", 6, "Wood", [1.0, 0.12, 1.0], [0, 0.8, 0], 0.05)
                 + cyl("LegA", 6, "WoodDark", 0.06, 0.74, [-0.38, 0.37, -0.38]) + cyl("LegB", 6, "WoodDark", 0.06, 0.74, [0.38, 0.37, -0.38])
                 + cyl("LegC", 6, "WoodDark", 0.06, 0.74, [-0.38, 0.37, 0.38]) + cyl("LegD", 6, "WoodDark", 0.06, 0.74, [0.38, 0.37, 0.38]))
        if t == "DirtyBowlTable":
            model += box("Tray", 6, "Grey", [0.8, 0.04, 0.8], [0, 0.88, 0], 0.02)
            device(t, g, "DirtyBowlTableView", "", model)
        else:
            device(t, g, "TableView", "", model)
    elif t == "Stand":
        device(t, g, "StandView", "", counter)
    elif t == "Wall":
        device(t, g, "WallView", "", box("Wall", 6, "Teal", [1.0, 1.4, 1.0], [0, 0.7, 0], 0.06)
               + box("Cap", 6, "Cream", [1.04, 0.1, 1.04], [0, 1.42, 0], 0.04))
    elif t == "TrashBox":
        model = (cyl("Bin", 6, "Green", 0.4, 0.72, [0, 0.36, 0])
                 + torus("Rim", 6, "Green", 0.4, 0.04, [0, 0.72, 0], thin=True)
                 + obj("LidHinge", 6, None, [0, 0.76, 0.38], extra=[
                     "Animator: {controller: Restaurant/Animations/Device/Cover}",
                     "Lid:",
                     "  position: [0, 0, -0.38]",
                     "  " + mesh("Cylinder", "Green", radius="0.43", height="0.08", segments=16),
                     "Handle:",
                     "  position: [0, 0.08, -0.38]",
                     "  " + mesh("Capsule", "Steel", radius="0.04", height="0.24", segments=8, rings=2),
                     "  rotation: [0, 0, 90]"]))
        device(t, g, "TrashBoxView", "deviceAnimator: Root/View/Mesh/Animator", model,
               "") if False else None
        text_fields = "deviceAnimator: Animator"
        write_device_with_animator(t, g, "TrashBoxView", model, "Root/View/Mesh/LidHinge")
    elif t in BOX_CONTENT:
        colour = BOX_COLOUR[t]
        model = (box("Crate", 6, "Wood", [0.9, 0.66, 0.9], [0, 0.33, 0], 0.06)
                 + box("Band", 6, colour, [0.92, 0.14, 0.92], [0, 0.5, 0], 0.04)
                 + obj("LidHinge", 6, None, [0, 0.7, 0.44], extra=[
                     "Animator: {controller: Restaurant/Animations/Device/Cover}",
                     "Lid:",
                     "  position: [0, 0, -0.44]",
                     "  " + mesh("RoundedBox", colour, size=v(0.94, 0.08, 0.94), radius="0.04")]))
        # A big sample of the contents on the lid.
        model += product_icon(BOX_CONTENT[t], 6, 0.74)
        bowls = ""
        if t == "BowlBox":
            pass
        write_device_with_animator(t, g, "BoxView", model, "Root/View/Mesh/LidHinge")
    elif t == "BowlBox":
        model = box("Crate", 6, "Blue", [0.9, 0.66, 0.9], [0, 0.33, 0], 0.06)
        names = []
        for i in range(5):
            model += f"      Bowl{i}: {{use: Restaurant/Arena/Products/Parts/Bowl, position: {v(0, 0.66 + 0.05 * i, 0)}}}\n"
            names.append(f"Root/View/Mesh/Bowl{i}")
        device(t, g, "BoxView", f"bowls: [{', '.join(names)}]", model)
    elif t in ("CookerNoWare", "TutorialCookerNoWare", "Cooker", "TutorialCooker"):
        model = (counter
                 + box("Plate", 6, "Black", [0.82, 0.06, 0.82], [0, 0.88, 0], 0.04)
                 + torus("Burner", 6, "Red", 0.26, 0.025, [0, 0.92, 0])
                 + box("KnobA", 6, "Red", [0.1, 0.1, 0.06], [-0.25, 0.55, -0.48], 0.03)
                 + box("KnobB", 6, "Red", [0.1, 0.1, 0.06], [0.25, 0.55, -0.48], 0.03))
        smoke = ("Smoke:\n"
                 "  position: [0, 1.05, 0]\n"
                 "  ParticleSystem: {playOnAwake: false, looping: true, rate: 0, startLifetime: [0.8, 1.2], startSpeed: 0.5, startSize: [0.25, 0.4], "
                 "startColor: ['#FFFFFFC0', '#F0F0F0A0'], gravity: -0.2, shape: {kind: Circle, radius: 0.15}, "
                 "sizeOverLifetime: [[0, 0.6], [1, 1.4]], colorOverLifetime: ['#FFFFFFC0', '#FFFFFF00']}\n"
                 "  ParticleRenderer: {texture: Restaurant/Textures/Puff}\n")
        cooking = smoke.replace("Smoke:", "CookingSmoke:").replace("rate: 0", "rate: 6")
        ready = smoke.replace("Smoke:", "ReadySmoke:").replace("rate: 0", "rate: 10")
        burned = (smoke.replace("Smoke:", "BurnedSmoke:").replace("rate: 0", "rate: 14")
                  .replace("'#FFFFFFC0', '#F0F0F0A0'", "'#404040E0', '#202020C0'").replace("'#FFFFFFC0', '#FFFFFF00'", "'#303030E0', '#30303000'"))
        burst = ("ProductReady:\n"
                 "  position: [0, 1.0, 0]\n"
                 "  ParticleSystem: {playOnAwake: false, looping: false, duration: 0.5, rate: 0, bursts: [{time: 0, count: 14}], startLifetime: [0.4, 0.7], "
                 "startSpeed: 2, startSize: [0.08, 0.14], startColor: ['#FFE066', '#FFFFFF'], gravity: 1, shape: {kind: Hemisphere, radius: 0.1}}\n"
                 "  ParticleRenderer: {texture: Restaurant/Textures/Puff}\n")
        burn = burst.replace("ProductReady:", "ProductBurn:").replace("'#FFE066', '#FFFFFF'", "'#202020', '#505050'")
        warning = ("MeatWarning:\n  active: false\n  position: [0, 0.93, 0]\n  "
                   + mesh("Cylinder", "Warning", radius="0.34", height="0.01", segments=16) + "\n"
                   + "  CookerMeatWarningOverProcessAnimation: {renderer: Effects/MeatWarning, maxAlphaValue: 0.75}\n")
        effects = "".join("  " + line + "\n" for block in (cooking, ready, burned, burst, burn, warning) for line in block.splitlines())
        fields = ("cookingSmoke: Effects/CookingSmoke, readySmoke: Effects/ReadySmoke, burnedSmoke: Effects/BurnedSmoke, "
                  "productReady: Effects/ProductReady, productBurn: Effects/ProductBurn, meatAnimation: Effects/MeatWarning")
        text = f"""use: Restaurant/Arena/Devices/Parts/Device
CookerNoWareView: {{{DEVICE_FIELDS}, {fields}}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}Effects:
{effects}"""
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", text)
    elif t == "Grill":
        model = (counter
                 + box("Tray", 6, "Black", [0.86, 0.1, 0.86], [0, 0.88, 0], 0.04)
                 + box("Coals", 6, "Coal", [0.74, 0.04, 0.74], [0, 0.93, 0], 0.02))
        for i in range(5):
            model += box(f"Bar{i}", 6, "SteelDark", [0.78, 0.03, 0.04], [0, 0.96, -0.3 + 0.15 * i], 0.01)
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
GrillView: {{{DEVICE_FIELDS}}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}    Holder: {{position: [0, 0.97, 0]}}
""")
    elif t == "SlicingTable":
        model = (counter
                 + box("Board", 6, "WoodDark", [0.8, 0.06, 0.62], [0, 0.89, 0.05], 0.03))
        knife_mat = {0: "Steel", 1: "Silver", 2: "Gold", 3: "Gold"}[min(g, 3)]
        knife = ("      Knife:\n        position: [0.3, 0.95, -0.2]\n        rotation: [0, 30, 0]\n"
                 + box("Blade", 8, knife_mat, [0.36, 0.02, 0.1], [0.05, 0, 0], 0.01)
                 + box("Grip", 8, "Black", [0.16, 0.04, 0.06], [-0.2, 0, 0], 0.02))
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
SlicingTableView: {{{DEVICE_FIELDS}, knife: Root/View/Mesh/Knife, knifeMaterial: Restaurant/Materials/{knife_mat}}}
Root:
  View:
    Mesh:
{model}{knife}{grade_detail(g, 0.78)}    Holder: {{position: [0, 0.92, 0.05]}}
""")
    elif t in ("ColaMachine", "JuiceMachine", "CreamsodaMachine"):
        colour = {"ColaMachine": "Red", "JuiceMachine": "Orange", "CreamsodaMachine": "Pink"}[t]
        drink = {"ColaMachine": "Cola", "JuiceMachine": "Juice", "CreamsodaMachine": "Creamsoda"}[t]
        model = (counter
                 + box("Tower", 6, colour, [0.8, 0.8, 0.5], [0, 1.25, 0.18], 0.1)
                 + box("Window", 6, "Glass", [0.5, 0.3, 0.05], [0, 1.35, -0.08], 0.04)
                 + sphere("Sign", 6, drink, 0.12, [0, 1.35, -0.1], scale=[1, 1, 0.3])
                 + box("Drip", 6, "SteelDark", [0.5, 0.03, 0.36], [0, 0.87, -0.1], 0.01)
                 + obj("Tap", 6, None, [0, 1.0, -0.12], extra=[
                     "Animator: {controller: Restaurant/Animations/Device/Dispenser}",
                     "Nozzle:",
                     "  " + mesh("Cylinder", "Steel", radius="0.05", height="0.12", segments=12)]))
        pour = ("rotation: [180, 0, 0]\n"
                "ParticleSystem: {playOnAwake: false, looping: true, rate: 30, startLifetime: [0.15, 0.2], startSpeed: 1.2, startSize: [0.05, 0.07], "
                f"startColor: ['{PALETTE[drink]}', '{PALETTE[drink]}'], shape: {{kind: Cone, radius: 0.01, angle: 3}}}}\n"
                "ParticleRenderer: {texture: Restaurant/Textures/Puff}\n")
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
DispenserView: {{{DEVICE_FIELDS}, deviceAnimator: .}}
DispencerAnimator: {{animator: Root/View/Mesh/Tap, pouringAnchoir: Root/View/Mesh/Tap, pouringFX: Restaurant/Arena/Devices/Parts/{drink}Pour}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}    Holder: {{position: [0, 0.89, -0.1]}}
""")
        write(f"Restaurant/Arena/Devices/Parts/{drink}Pour.yaml", pour)
    elif t in ("KetchupDispenser", "MustardDispenser", "ChocoToppingDispenser", "CaramelToppingDispenser"):
        sauce = {"KetchupDispenser": "Ketchup", "MustardDispenser": "Mustard", "ChocoToppingDispenser": "Chocolate",
                 "CaramelToppingDispenser": "Caramel"}[t]
        model = (counter
                 + box("Arm", 6, "SteelDark", [0.1, 0.7, 0.1], [0, 1.2, 0.38], 0.03)
                 + box("Beam", 6, "SteelDark", [0.1, 0.1, 0.5], [0, 1.5, 0.15], 0.03)
                 + obj("Bottle", 6, None, [0, 1.3, -0.05], extra=[
                     "Animator: {controller: Restaurant/Animations/Device/Dispenser}",
                     "Body:",
                     "  " + mesh("Capsule", sauce, radius="0.14", height="0.42", segments=10, rings=3),
                     "Cap:",
                     "  position: [0, -0.26, 0]",
                     "  " + mesh("Cylinder", "White", radius="0.05", height="0.12", segments=12)]))
        pour = ("rotation: [180, 0, 0]\n"
                "ParticleSystem: {playOnAwake: false, looping: true, rate: 30, startLifetime: [0.15, 0.2], startSpeed: 1.0, startSize: [0.06, 0.08], "
                f"startColor: ['{PALETTE[sauce]}', '{PALETTE[sauce]}'], shape: {{kind: Cone, radius: 0.01, angle: 3}}}}\n"
                "ParticleRenderer: {texture: Restaurant/Textures/Puff}\n")
        write(f"Restaurant/Arena/Devices/Parts/{sauce}Pour.yaml", pour)
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
DispenserView: {{{DEVICE_FIELDS}, deviceAnimator: .}}
SousDispencerAnimator: {{animator: Root/View/Mesh/Bottle, pouringAnchoir: Root/View/Mesh/Bottle, pouringFX: Restaurant/Arena/Devices/Parts/{sauce}Pour}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}""")
    elif t == "MilkIceCreamBlender":
        model = (counter
                 + box("Base", 6, "Purple", [0.4, 0.2, 0.4], [0, 0.96, 0.1], 0.06)
                 + obj("Jug", 6, None, [0, 1.06, 0.1], extra=[
                     "ClipPlayer: {clips: [Restaurant/Animations/Device/Shake], playAutomatically: false}",
                     "AnimationPlayer: {}",
                     "AnimationPlayerAnimationContainer: {isLoop: true}",
                     "Glass:",
                     "  " + mesh("Lathe", "Glass", segments=16, profile="[[0, 0], [0.14, 0], [0.18, 0.42], [0.17, 0.42], [0.13, 0.02], [0, 0.02]]"),
                     "Lid:",
                     "  position: [0, 0.44, 0]",
                     "  " + mesh("Cylinder", "Purple", radius="0.19", height="0.06", segments=16)]))
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
BlenderView: {{{DEVICE_FIELDS}, deviceAnimator2: .}}
DeviceAnimator: {{States: [{{StateId: 0, Animations: {{animationContainers: []}}}}, {{StateId: 1, Animations: {{animationContainers: [Root/View/Mesh/Jug]}}}}]}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}    Holder: {{position: [0, 0.9, -0.25]}}
""")
    elif t == "DishWasher":
        model = (box("Body", 6, "Steel", [0.94, 0.86, 0.94], [0, 0.43, 0], 0.08)
                 + cyl("Door", 6, "Glass", 0.25, 0.04, [0, 0.45, -0.47], rotation=[90, 0, 0])
                 + torus("DoorRim", 6, "SteelDark", 0.25, 0.03, [0, 0.45, -0.48], rotation=[90, 0, 0])
                 + f"      DirtyBowl: {{use: Restaurant/Arena/Products/Parts/DirtyBowl, position: [0, 0.88, 0]}}\n"
                 + f"      MoreBowls: {{use: Restaurant/Arena/Products/Parts/DirtyBowl, position: [0, 0.93, 0]}}\n"
                 + obj("Bubbles", 6, None, [0, 0.9, 0], extra=[
                     "ParticleSystem: {playOnAwake: false, looping: true, rate: 8, startLifetime: [0.6, 1], startSpeed: 0.4, startSize: [0.08, 0.14], "
                     "startColor: ['#FFFFFFC0', '#CFEFFFA0'], gravity: -0.1, shape: {kind: Circle, radius: 0.3}}",
                     "ParticlesAnimationContainer: {particleSystem: Root/View/Mesh/Bubbles}",
                     "ParticleRenderer: {texture: Restaurant/Textures/Puff}"]))
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
DirtyBowlWasherView: {{{DEVICE_FIELDS}, dirtyBowl: Root/View/Mesh/DirtyBowl, additionalBowls: Root/View/Mesh/MoreBowls, washingAnimations: {{animationContainers: [Root/View/Mesh/Bubbles]}}}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}""")
    elif t in ("CustomerSeat", "CustomerSeatLockable"):
        model = (box("Bar", 6, "Teal", [0.96, 0.74, 0.96], [0, 0.37, 0], 0.08)
                 + box("Top", 6, "Cream", [1.0, 0.1, 1.0], [0, 0.8, 0], 0.05)
                 + box("Mat", 6, "White", [0.6, 0.02, 0.6], [0, 0.86, 0], 0.02))
        if t == "CustomerSeatLockable":
            model += (box("Lock", 6, "Gold", [0.2, 0.16, 0.06], [0.3, 0.55, -0.49], 0.04)
                      + torus("Shackle", 6, "Steel", 0.06, 0.015, [0.3, 0.65, -0.49], rotation=[90, 0, 0], thin=True))
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
CustomerSeatView: {{{DEVICE_FIELDS}, boosterHolder: Root/View/Booster}}
Root:
  View:
    Mesh:
{model}    Booster: {{position: [0.3, 0.9, 0.3]}}
""")
    elif t == "Oven":
        model = (box("Body", 6, "Red", [0.94, 0.8, 0.94], [0, 0.4, 0], 0.1)
                 + box("Top", 6, "Black", [0.96, 0.08, 0.96], [0, 0.82, 0], 0.04)
                 + box("Inside", 6, "Coal", [0.7, 0.4, 0.05], [0, 0.42, -0.44], 0.03)
                 + box("Chimney", 6, "SteelDark", [0.16, 0.3, 0.16], [0.3, 1.0, 0.3], 0.04)
                 + obj("DoorHinge", 6, None, [0, 0.2, -0.48], extra=[
                     "Animator: {controller: Restaurant/Animations/Device/Oven}",
                     "OvenAnimator: {animator: Root/View/Mesh/DoorHinge}",
                     "Door:",
                     "  position: [0, 0.22, 0]",
                     "  " + mesh("RoundedBox", "SteelDark", size=v(0.76, 0.46, 0.06), radius="0.04"),
                     "Window:",
                     "  position: [0, 0.24, -0.035]",
                     "  " + mesh("RoundedBox", "Glass", size=v(0.5, 0.26, 0.02), radius="0.03"),
                     "Glow:",
                     "  position: [0, 0.24, -0.04]",
                     "  scale: [0.01, 0.01, 0.01]",
                     "  " + mesh("RoundedBox", "Flame", size=v(0.5, 0.26, 0.02), radius="0.03")]))
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
OvenView: {{{DEVICE_FIELDS}, deviceAnimator: Root/View/Mesh/DoorHinge}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}""")
    elif t == "ProductGenerator":
        model = (box("Frame", 6, "SteelDark", [0.96, 0.6, 0.96], [0, 0.3, 0], 0.06)
                 + box("Belt", 6, "Black", [0.9, 0.08, 0.7], [0, 0.66, 0], 0.04)
                 + cyl("RollerA", 6, "Steel", 0.05, 0.72, [-0.4, 0.66, 0], rotation=[90, 0, 0], segments=12)
                 + cyl("RollerB", 6, "Steel", 0.05, 0.72, [0.4, 0.66, 0], rotation=[90, 0, 0], segments=12)
                 + box("Hopper", 6, "Orange", [0.3, 0.4, 0.4], [0.42, 0.95, 0], 0.06))
        baskets = ""
        for i, x in enumerate((-0.25, 0.1, 0.42)):
            baskets += f"      Basket{i}:\n        position: {v(x, 0.72, 0)}\n"
            if i == 0:
                baskets += "        ProductAnchor: {}\n"
            if i == 1:
                baskets += "        NextProductAnchor: {}\n"
        holders = ["PlateHolder", "CupHolder", "LollypopHolder", "ChipsHolder", "ChocoHolder", "IceCreamHolder", "BowlHolder"]
        anchors = ", ".join(f"{{holderType: {h}, anchor: Root/View/Mesh/Basket0/ProductAnchor}}" for h in holders)
        next_anchors = ", ".join(f"{{holderType: {h}, anchor: Root/View/Mesh/Basket1/NextProductAnchor}}" for h in holders)
        write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
GeneratorView: {{{DEVICE_FIELDS}, colliderTransform: Hit, conveyorAnimator: Root/View/Mesh/Belt, baskets: [Root/View/Mesh/Basket0, Root/View/Mesh/Basket1, Root/View/Mesh/Basket2], productAnchor: Root/View/Mesh/Basket0/ProductAnchor, nextProductAnchor: Root/View/Mesh/Basket1/NextProductAnchor, holderAnchors: [{anchors}], nextHolderAnchors: [{next_anchors}]}}
Root:
  View:
    Mesh:
{model}{baskets}{grade_detail(g, 0.6)}""")
        path = os.path.join(ROOT, f"Restaurant/Arena/Devices/{t}_{g}.yaml")
        text = open(path).read().replace("      Belt:\n", "      Belt:\n        Animator: {controller: Restaurant/Animations/Device/Conveyor}\n        ConveyorAnimator: {generatorView: .}\n        Stripe:\n          position: [0, 0.045, 0]\n          " + mesh("RoundedBox", "Yellow", size=v(0.06, 0.01, 0.68), radius="0.005") + "\n", 1)
        open(path, "w").write(text)
    else:
        raise SystemExit("no look for device " + t)


def write_device_with_animator(t, g, view_class, model, animator_path):
    write(f"Restaurant/Arena/Devices/{t}_{g}.yaml", f"""use: Restaurant/Arena/Devices/Parts/Device
{view_class}: {{{DEVICE_FIELDS}, deviceAnimator: {animator_path}}}
Root:
  View:
    Mesh:
{model}{grade_detail(g, 0.78)}""")
    # The cover's animator component sits on the hinge object.
    path = os.path.join(ROOT, f"Restaurant/Arena/Devices/{t}_{g}.yaml")
    text = open(path).read().replace("Animator: {controller: Restaurant/Animations/Device/Cover}",
                                     "Animator: {controller: Restaurant/Animations/Device/Cover}\n        DeviceAnimatorAbstract: {animator: Root/View/Mesh/LidHinge}", 1)
    open(path, "w").write(text)


def reachable_grades():
    """Every device kind that a starter environment places, at grade 0 and at each grade level
    that a kitchen sells for it."""
    import re
    balance = os.path.join(ROOT, "balance")
    env = open(os.path.join(balance, "Environment.txtpb")).read()
    kinds = set(re.findall(r"DeviceTypeID:\s*(\w+)", env))
    kinds |= {"Stand", "CustomerSeat", "CustomerSeatLockable"}
    grades = {k: {0} for k in kinds}
    kitchens = open(os.path.join(balance, "Kitchens.txtpb")).read()
    for block in re.findall(r"Devices \{(.*?)\n    \}", kitchens, re.S):
        kind = re.search(r"DeviceTypeID:\s*(\w+)", block)
        if not kind or kind.group(1) in ("CustomerSeat", "CustomerSeatLockable"):
            continue
        for level in re.findall(r"GradeLevel:\s*(\d+)", block):
            grades.setdefault(kind.group(1), {0}).add(int(level))
    return {k: sorted(v_) for k, v_ in sorted(grades.items())}


# ---------------------------------------------------------------- figures

def clip(path, length, tracks, wrap="Once", events=None):
    text = f"asset: AnimationClip\nwrap: {wrap}\nlength: {fmt(length)}\ntracks:\n"
    for t in tracks:
        text += f"  - {t}\n"
    if events:
        text += "events:\n" + "".join(f"  - {e}\n" for e in events)
    write(path, text)


def rot(path, keys):
    return "{path: " + path + ", property: rotation, keys: [" + ", ".join(f"[{fmt(t)}, {v(*r)}]" for t, r in keys) + "]}"


def posy(path, keys):
    return "{path: " + path + ", property: position.y, keys: [" + ", ".join(f"[{fmt(t)}, {fmt(y)}]" for t, y in keys) + "]}"


def jump(keys):
    """The body's rise, with the legs rising as far above their rest, so the figure leaves the
    ground whole instead of lifting off its legs."""
    return [posy("Body", keys)] + [posy(leg, [(t, 0.42 + max(0.0, y - 0.45)) for t, y in keys]) for leg in ("LegL", "LegR")]


def figure_clips():
    a = "Restaurant/Animations/Figure/"
    B, H, AL, AR, LL, LR = "Body", "Body/Head", "Body/ArmL", "Body/ArmR", "LegL", "LegR"
    clip(a + "Idle.yaml", 1.6, [posy(B, [(0, 0.45), (0.8, 0.47), (1.6, 0.45)]),
                                rot(AL, [(0, [0, 0, -8]), (0.8, [0, 0, -12]), (1.6, [0, 0, -8])]),
                                rot(AR, [(0, [0, 0, 8]), (0.8, [0, 0, 12]), (1.6, [0, 0, 8])]),
                                rot(H, [(0, [0, 0, 0]), (0.8, [0, 6, 2]), (1.6, [0, 0, 0])])], "Loop")
    clip(a + "IdleCarry.yaml", 1.6, [posy(B, [(0, 0.45), (0.8, 0.465), (1.6, 0.45)]),
                                     rot(AL, [(0, [-75, 0, -5]), (1.6, [-75, 0, -5])]),
                                     rot(AR, [(0, [-75, 0, 5]), (1.6, [-75, 0, 5])])], "Loop")
    walk_legs = [rot(LL, [(0, [30, 0, 0]), (0.25, [-30, 0, 0]), (0.5, [30, 0, 0])]),
                 rot(LR, [(0, [-30, 0, 0]), (0.25, [30, 0, 0]), (0.5, [-30, 0, 0])]),
                 posy(B, [(0, 0.45), (0.125, 0.5), (0.25, 0.45), (0.375, 0.5), (0.5, 0.45)])]
    clip(a + "Walk.yaml", 0.5, walk_legs + [rot(AL, [(0, [-30, 0, -6]), (0.25, [30, 0, -6]), (0.5, [-30, 0, -6])]),
                                             rot(AR, [(0, [30, 0, 6]), (0.25, [-30, 0, 6]), (0.5, [30, 0, 6])])], "Loop")
    clip(a + "WalkCarry.yaml", 0.5, walk_legs + [rot(AL, [(0, [-75, 0, -5]), (0.5, [-75, 0, -5])]),
                                                  rot(AR, [(0, [-75, 0, 5]), (0.5, [-75, 0, 5])])], "Loop")
    clip(a + "Cut.yaml", 0.7, [rot(AR, [(0, [-60, 0, 10]), (0.15, [-130, 0, 10]), (0.3, [-50, 0, 10]),
                                        (0.45, [-130, 0, 10]), (0.6, [-50, 0, 10]), (0.7, [-60, 0, 10])]),
                               rot(AL, [(0, [-50, 0, -10]), (0.7, [-50, 0, -10])]),
                               rot(H, [(0, [20, 0, 0]), (0.7, [20, 0, 0])])])
    clip(a + "Reject.yaml", 0.7, [rot(H, [(0, [0, 0, 0]), (0.12, [0, 28, 0]), (0.3, [0, -28, 0]), (0.48, [0, 28, 0]), (0.7, [0, 0, 0])]),
                                  rot(AL, [(0, [0, 0, -30]), (0.35, [0, 0, -45]), (0.7, [0, 0, -10])]),
                                  rot(AR, [(0, [0, 0, 30]), (0.35, [0, 0, 45]), (0.7, [0, 0, 10])])])
    clip(a + "Handwave.yaml", 1.0, [rot(AR, [(0, [0, 0, 10]), (0.15, [0, 0, 150]), (0.35, [0, 0, 120]), (0.55, [0, 0, 160]),
                                             (0.75, [0, 0, 120]), (1.0, [0, 0, 10])]),
                                    rot(H, [(0, [0, 0, 0]), (0.5, [0, 0, -8]), (1.0, [0, 0, 0])])])
    clip(a + "Win.yaml", 1.2, jump([(0, 0.45), (0.25, 0.75), (0.5, 0.45), (0.75, 0.75), (1.0, 0.45)]) + [
                               rot(AL, [(0, [0, 0, -10]), (0.2, [0, 0, -160]), (1.0, [0, 0, -160]), (1.2, [0, 0, -10])]),
                               rot(AR, [(0, [0, 0, 10]), (0.2, [0, 0, 160]), (1.0, [0, 0, 160]), (1.2, [0, 0, 10])])])
    clip(a + "Lose.yaml", 1.2, [rot(H, [(0, [0, 0, 0]), (0.4, [30, 0, 0]), (1.0, [30, 0, 0]), (1.2, [0, 0, 0])]),
                                posy(B, [(0, 0.45), (0.4, 0.4), (1.0, 0.4), (1.2, 0.45)]),
                                rot(AL, [(0, [0, 0, -8]), (0.4, [10, 0, -2]), (1.2, [0, 0, -8])]),
                                rot(AR, [(0, [0, 0, 8]), (0.4, [10, 0, 2]), (1.2, [0, 0, 8])])])
    clip(a + "Teleport.yaml", 0.6, [rot(AL, [(0, [0, 0, -165]), (0.6, [0, 0, -165])]),
                                    rot(AR, [(0, [0, 0, 165]), (0.6, [0, 0, 165])]),
                                    rot(LL, [(0, [15, 0, 0]), (0.3, [-15, 0, 0]), (0.6, [15, 0, 0])]),
                                    rot(LR, [(0, [-15, 0, 0]), (0.3, [15, 0, 0]), (0.6, [-15, 0, 0])])], "Loop")
    clip(a + "JumpBorder.yaml", 0.8, jump([(0, 0.45), (0.2, 0.35), (0.4, 0.9), (0.7, 0.45), (0.8, 0.45)]) + [
                                      rot(AL, [(0, [0, 0, -10]), (0.4, [0, 0, -140]), (0.8, [0, 0, -10])]),
                                      rot(AR, [(0, [0, 0, 10]), (0.4, [0, 0, 140]), (0.8, [0, 0, 10])])])
    # Customers.
    clip(a + "Clock.yaml", 1.2, [rot(AL, [(0, [0, 0, -8]), (0.25, [-80, 40, 0]), (0.9, [-80, 40, 0]), (1.2, [0, 0, -8])]),
                                 rot(H, [(0, [0, 0, 0]), (0.25, [25, -20, 0]), (0.9, [25, -20, 0]), (1.2, [0, 0, 0])])])
    clip(a + "TapFoot.yaml", 0.8, [rot(LR, [(0, [0, 0, 0]), (0.2, [-20, 0, 0]), (0.4, [0, 0, 0]), (0.8, [0, 0, 0])]),
                                   rot(AL, [(0, [0, 0, -25]), (0.8, [0, 0, -25])]),
                                   rot(AR, [(0, [0, 0, 25]), (0.8, [0, 0, 25])])], "Loop")
    clip(a + "ArmsCrossed.yaml", 1.0, [rot(AL, [(0, [-70, -40, 0]), (1.0, [-70, -40, 0])]),
                                       rot(AR, [(0, [-75, 40, 0]), (1.0, [-75, 40, 0])]),
                                       rot(H, [(0, [0, -8, 0]), (0.5, [0, 8, 0]), (1.0, [0, -8, 0])])], "Loop")
    clip(a + "Stomp.yaml", 1.0, [rot(LR, [(0, [0, 0, 0]), (0.15, [-40, 0, 0]), (0.3, [0, 0, 0]), (0.45, [-40, 0, 0]), (0.6, [0, 0, 0])]),
                                 rot(AL, [(0, [0, 0, -20]), (0.2, [0, 0, -60]), (0.8, [0, 0, -60]), (1.0, [0, 0, -20])]),
                                 rot(AR, [(0, [0, 0, 20]), (0.2, [0, 0, 60]), (0.8, [0, 0, 60]), (1.0, [0, 0, 20])])])
    clip(a + "Nod.yaml", 0.6, [rot(H, [(0, [0, 0, 0]), (0.15, [22, 0, 0]), (0.3, [0, 0, 0]), (0.45, [22, 0, 0]), (0.6, [0, 0, 0])])])
    clip(a + "Eat.yaml", 1.4, [rot(AR, [(0, [0, 0, 10]), (0.2, [-140, 0, 20]), (1.0, [-140, 0, 20]), (1.4, [0, 0, 10])]),
                               rot(H, [(0, [0, 0, 0]), (0.3, [-10, 0, 0]), (0.6, [5, 0, 0]), (0.9, [-10, 0, 0]), (1.4, [0, 0, 0])])])
    clip(a + "Clap.yaml", 1.5, [rot(AL, [(0, [-70, 30, 0]), (0.2, [-70, 0, 0]), (0.4, [-70, 30, 0]), (0.6, [-70, 0, 0]), (0.8, [-70, 30, 0]), (1.0, [-70, 0, 0]), (1.5, [0, 0, -8])]),
                                rot(AR, [(0, [-70, -30, 0]), (0.2, [-70, 0, 0]), (0.4, [-70, -30, 0]), (0.6, [-70, 0, 0]), (0.8, [-70, -30, 0]), (1.0, [-70, 0, 0]), (1.5, [0, 0, 8])]),
                               ] + jump([(0, 0.45), (0.3, 0.55), (0.6, 0.45), (0.9, 0.55), (1.2, 0.45)]))
    clip(a + "Huff.yaml", 1.5, [rot(AL, [(0, [0, 0, -20]), (0.3, [-40, 0, -50]), (1.2, [-40, 0, -50]), (1.5, [0, 0, -8])]),
                                rot(AR, [(0, [0, 0, 20]), (0.3, [-40, 0, 50]), (1.2, [-40, 0, 50]), (1.5, [0, 0, 8])]),
                                rot(H, [(0, [0, 0, 0]), (0.3, [-15, 20, 0]), (0.8, [-15, -20, 0]), (1.5, [0, 0, 0])])])
    clip(a + "Cheer.yaml", 0.8, jump([(0, 0.45), (0.4, 0.7), (0.8, 0.45)]) + [
                                 rot(AL, [(0, [0, 0, -150]), (0.8, [0, 0, -150])]),
                                 rot(AR, [(0, [0, 0, 150]), (0.8, [0, 0, 150])])], "Loop")
    # Previews.
    clip(a + "TurnLeft.yaml", 0.5, ["{property: rotation, keys: [[0, [0, 0, 0]], [0.25, [0, -25, 0]], [0.5, [0, 0, 0]]]}"])
    clip(a + "TurnRight.yaml", 0.5, ["{property: rotation, keys: [[0, [0, 0, 0]], [0.25, [0, 25, 0]], [0.5, [0, 0, 0]]]}"])
    clip(a + "Dress.yaml", 0.8, ["{property: rotation, mode: Linear, keys: [[0, [0, 0, 0]], [0.8, [0, 360, 0]]]}",
                                 posy(B, [(0, 0.45), (0.4, 0.6), (0.8, 0.45)])])


def cook_graph():
    write("Restaurant/Animations/Figure/Cook.yaml", """
        asset: AnimatorController
        parameters: {Walk: Trigger, Idle: Trigger, Cut: Trigger, Reject: Trigger, Handwave: Trigger, Finish: Trigger,
          Teleport: Trigger, Skill: Trigger, JumpBorder: Trigger, IdleVariant: Int, FinishVariant: Int, Without: Bool,
          WithPan: Bool, WithCup: Bool, WithPlate: Bool, Win: Bool, IsKnife: Bool}
        layers:
          - name: Base
            default: Idle
            anyState:
              - {to: Win, when: [Finish, Win], duration: 0.1}
              - {to: Lose, when: [Finish, "!Win"], duration: 0.1}
              - {to: Walk, when: [Walk, Without], duration: 0.1}
              - {to: WalkCarry, when: [Walk, "!Without"], duration: 0.1}
              - {to: Cut, when: [Cut], duration: 0.05, toSelf: true}
              - {to: Handwave, when: [Handwave], duration: 0.1}
              - {to: Teleport, when: [Teleport], duration: 0.1}
              - {to: JumpBorder, when: [JumpBorder], duration: 0.1}
            states:
              Idle:
                clip: Restaurant/Animations/Figure/Idle
                behaviours: [CharacterIdleBehaviour, CharacterDefaultBehaviour]
                transitions: [{to: IdleCarry, when: ["!Without"], duration: 0.15}]
              IdleCarry:
                clip: Restaurant/Animations/Figure/IdleCarry
                behaviours: [CharacterIdleBehaviour, CharacterDefaultBehaviour]
                transitions: [{to: Idle, when: [Without], duration: 0.15}]
              Walk:
                clip: Restaurant/Animations/Figure/Walk
                behaviours: [CharacterDefaultBehaviour]
                transitions: [{to: Idle, when: [Idle], duration: 0.1}, {to: WalkCarry, when: ["!Without"], duration: 0.1}]
              WalkCarry:
                clip: Restaurant/Animations/Figure/WalkCarry
                behaviours: [CharacterDefaultBehaviour]
                transitions: [{to: IdleCarry, when: [Idle], duration: 0.1}, {to: Walk, when: [Without], duration: 0.1}]
              Cut:
                clip: Restaurant/Animations/Figure/Cut
                behaviours: [CharacterCutBehaviour]
                transitions: [{to: Idle, exitTime: 1, duration: 0.1}]
              Handwave: {clip: Restaurant/Animations/Figure/Handwave, transitions: [{to: Idle, exitTime: 1, duration: 0.1}]}
              Teleport: {clip: Restaurant/Animations/Figure/Teleport, transitions: [{to: Idle, when: [Idle], duration: 0.1}]}
              JumpBorder: {clip: Restaurant/Animations/Figure/JumpBorder, transitions: [{to: Idle, exitTime: 1, duration: 0.1}]}
              Win:
                clip: Restaurant/Animations/Figure/Win
                behaviours: [CharacterFinishBehaviour]
                transitions: [{to: Idle, exitTime: 1, duration: 0.1}]
              Lose:
                clip: Restaurant/Animations/Figure/Lose
                behaviours: [CharacterFinishBehaviour]
                transitions: [{to: Idle, exitTime: 1, duration: 0.1}]
          - name: Reject
            weight: 0
            default: Empty
            states:
              Empty: {transitions: [{to: Reject, when: [Reject]}]}
              Reject:
                clip: Restaurant/Animations/Figure/Reject
                behaviours: [CharacterRejectBehaviour]
                transitions: [{to: Empty, exitTime: 1, duration: 0.2}]
        """)


def customer_graph():
    write("Restaurant/Animations/Figure/Customer.yaml", """
        asset: AnimatorController
        parameters: {Walk: Trigger, IdleInGreenZone: Trigger, IdleInYellowZone: Trigger, IdleInRedZone: Trigger,
          Nod: Trigger, MoveOut: Trigger, Clock: Trigger, WaveHand: Trigger, Angry: Trigger, FinishHappy: Trigger,
          Loyal: Trigger, Force: Trigger, Variant: Int, WalkVariant: Int, IdleGreenVariant: Int, IdleYellowVariant: Int,
          IdleRedVariant: Int, AngryVariant: Int, MoveOutVariant: Int}
        layers:
          - default: Walk
            anyState:
              - {to: FinishHappy, when: [FinishHappy], duration: 0.1}
              - {to: MoveOutHappy, when: [MoveOut, "MoveOutVariant == 0"], duration: 0.1}
              - {to: MoveOutAngry, when: [MoveOut, "MoveOutVariant != 0"], duration: 0.1}
              - {to: Walk, when: [Walk], duration: 0.1}
              - {to: IdleGreen, when: [Force, IdleInGreenZone]}
              - {to: IdleYellow, when: [Force, IdleInYellowZone]}
              - {to: IdleRed, when: [Force, IdleInRedZone]}
            states:
              Walk:
                clip: Restaurant/Animations/Figure/Walk
                transitions: [{to: WaveHand, when: [WaveHand], duration: 0.1}]
              WaveHand:
                clip: Restaurant/Animations/Figure/Handwave
                behaviours: [CustomerWaveHandBehaviour]
                transitions: [{to: IdleGreen, exitTime: 1, duration: 0.15}]
              IdleGreen:
                clip: Restaurant/Animations/Figure/Idle
                behaviours: [CustomerGreenZoneBehaviour]
                transitions: [{to: Clock, when: [Clock], duration: 0.1}, {to: Nod, when: [Nod], duration: 0.1}, {to: Loyal, when: [Loyal], duration: 0.1}]
              IdleYellow:
                clip: Restaurant/Animations/Figure/TapFoot
                behaviours: [CustomerYellowZoneBehaviour]
                transitions: [{to: Angry, when: [Angry], duration: 0.1}, {to: Nod, when: [Nod], duration: 0.1}, {to: Loyal, when: [Loyal], duration: 0.1}]
              IdleRed:
                clip: Restaurant/Animations/Figure/ArmsCrossed
                behaviours: [CustomerRedZoneBehaviour]
                transitions: [{to: Nod, when: [Nod], duration: 0.1}, {to: Loyal, when: [Loyal], duration: 0.1}]
              Clock: {clip: Restaurant/Animations/Figure/Clock, transitions: [{to: IdleYellow, exitTime: 1, duration: 0.15}]}
              Angry: {clip: Restaurant/Animations/Figure/Stomp, transitions: [{to: IdleRed, exitTime: 1, duration: 0.15}]}
              Nod: {clip: Restaurant/Animations/Figure/Nod, transitions: [{to: IdleGreen, exitTime: 1, duration: 0.1}]}
              Loyal:
                clip: Restaurant/Animations/Figure/Eat
                behaviours: [CustomerLoyalBehaviour]
                transitions: [{to: IdleGreen, exitTime: 1, duration: 0.15}]
              MoveOutHappy:
                clip: Restaurant/Animations/Figure/Clap
                behaviours: [CustomerMoveOutBehaviour]
              MoveOutAngry:
                clip: Restaurant/Animations/Figure/Huff
                behaviours: [CustomerMoveOutBehaviour]
              FinishHappy: {clip: Restaurant/Animations/Figure/Cheer}
        """)


def preview_graph():
    write("Restaurant/Animations/Figure/Preview.yaml", """
        asset: AnimatorController
        parameters: {Dress: Trigger, TurnLeft: Trigger, TurnRight: Trigger, Win: Trigger, Lose: Trigger, Reward: Trigger,
          WinVariant: Int, LoseVariant: Int}
        layers:
          - default: Idle
            anyState:
              - {to: Dress, when: [Dress]}
              - {to: Win, when: [Win], duration: 0.1}
              - {to: Lose, when: [Lose], duration: 0.1}
              - {to: Reward, when: [Reward], duration: 0.1}
              - {to: TurnLeft, when: [TurnLeft], duration: 0.1}
              - {to: TurnRight, when: [TurnRight], duration: 0.1}
            states:
              Idle: {clip: Restaurant/Animations/Figure/Idle}
              Dress: {clip: Restaurant/Animations/Figure/Dress, transitions: [{to: Idle, exitTime: 1}]}
              Win: {clip: Restaurant/Animations/Figure/Win, transitions: [{to: Idle, exitTime: 1, duration: 0.1}]}
              Lose: {clip: Restaurant/Animations/Figure/Lose, transitions: [{to: Idle, exitTime: 1, duration: 0.1}]}
              Reward: {clip: Restaurant/Animations/Figure/Handwave, transitions: [{to: Idle, exitTime: 1, duration: 0.1}]}
              TurnLeft: {clip: Restaurant/Animations/Figure/TurnLeft, transitions: [{to: Idle, exitTime: 1}]}
              TurnRight: {clip: Restaurant/Animations/Figure/TurnRight, transitions: [{to: Idle, exitTime: 1}]}
        """)


def figure_rig():
    """One chunky, big-headed figure; every cook, customer and preview dresses it."""
    p = "Restaurant/Arena/Characters/Parts/"
    def arm(side, x):
        return (f"  Arm{side}:\n    position: {v(x, 0.7, 0)}\n"
                + capsule("Sleeve", 4, "Apron", 0.085, 0.36, [0, -0.14, 0])
                + sphere("Hand", 4, "Skin", 0.075, [0, -0.34, 0]))
    def leg(side, x):
        return (f"Leg{side}:\n  position: {v(x, 0.42, 0)}\n"
                + capsule("Trouser", 2, "Trousers", 0.095, 0.34, [0, -0.18, 0])
                + box("Shoe", 2, "Shoe", [0.16, 0.1, 0.24], [0, -0.38, 0.04], 0.05))
    rig = ("Body:\n  position: [0, 0.45, 0]\n"
           # Up to the shoulders and the chin, so that neither the arms nor the head float.
           + capsule("Torso", 2, "Apron", 0.24, 0.78, [0, 0.31, 0])
           + box("Belly", 2, "ChefWhite", [0.34, 0.3, 0.05], [0, 0.18, 0.225], 0.05)
           + "  Head:\n    position: [0, 0.78, 0]\n"
           + sphere("Face", 4, "Skin", 0.3, [0, 0.22, 0])
           + sphere("EyeL", 4, "Eye", 0.04, [-0.1, 0.26, 0.27], scale=[1, 1.3, 0.6])
           + sphere("EyeR", 4, "Eye", 0.04, [0.1, 0.26, 0.27], scale=[1, 1.3, 0.6])
           + sphere("CheekL", 4, "Cheek", 0.045, [-0.17, 0.16, 0.23], scale=[1, 0.6, 0.5])
           + sphere("CheekR", 4, "Cheek", 0.045, [0.17, 0.16, 0.23], scale=[1, 0.6, 0.5])
           + sphere("Nose", 4, "Skin", 0.045, [0, 0.19, 0.3])
           + sphere("Hair", 4, "Hair", 0.31, [0, 0.29, -0.04], scale=[1, 0.8, 1])
           + arm("L", -0.3) + arm("R", 0.3)
           + leg("L", -0.12) + leg("R", 0.12))
    write(p + "Figure.yaml", rig)
    write(p + "ChefHat.yaml", "Hat:\n"
          + cyl("Band", 2, "ChefWhite", 0.24, 0.14, [0, 0.5, -0.02])
          + sphere("Puff", 2, "ChefWhite", 0.27, [0, 0.72, -0.02], scale=[1, 0.75, 1]))
    write(p + "Cap.yaml", "Hat:\n"
          + sphere("Dome", 2, "Red", 0.3, [0, 0.56, 0.03], scale=[1, 0.6, 1])
          + box("Peak", 2, "Red", [0.32, 0.04, 0.24], [0, 0.52, 0.3], 0.02))


def look_overrides(look, n):
    """The changes that dress the rig for one look, as the body of an object that uses it."""
    m = lambda key, default: "Restaurant/Materials/" + look.get(key, default)
    shirt, hair, skin, trousers, belly = (m("shirt", "Apron"), m("hair", "Hair"), m("skin", "Skin"),
                                          m("trousers", "Trousers"), m("belly", "ChefWhite"))
    out = [
        "Body:",
        f"  Torso: {{MeshRenderer: {{material: {shirt}}}}}",
        f"  Belly: {{MeshRenderer: {{material: {belly}}}}}",
        "  Head:",
        f"    Face: {{MeshRenderer: {{material: {skin}}}}}",
        f"    Nose: {{MeshRenderer: {{material: {skin}}}}}",
        f"    Hair: {{MeshRenderer: {{material: {hair}}}}}",
    ]
    if look.get("hat"):
        out.append(f"    Hat: {{use: Restaurant/Arena/Characters/Parts/{look['hat']}, position: [0, -0.1, 0]}}")
    for side in ("L", "R"):
        out += [f"  Arm{side}:", f"    Sleeve: {{MeshRenderer: {{material: {shirt}}}}}",
                f"    Hand: {{MeshRenderer: {{material: {skin}}}}}"]
    for side in ("L", "R"):
        out += [f"Leg{side}:", f"  Trouser: {{MeshRenderer: {{material: {trousers}}}}}"]
    pad = " " * n
    return "".join(pad + line + "\n" for line in out)


def indent(text, n):
    pad = " " * n
    return "".join(pad + line + "\n" if line.strip() else "\n" for line in text.splitlines())


SKINS = {
    "BoyHelper": {"shirt": "Teal", "hair": "Hair", "hat": "ChefHat"},
    "GirlGinger": {"shirt": "Orange", "hair": "HairGinger", "hat": "ChefHat"},
    "BoyPretty": {"shirt": "Blue", "hair": "HairBlond", "hat": "ChefHat"},
    "GirlConfident": {"shirt": "Purple", "hair": "HairBlack", "hat": "ChefHat", "skin": "SkinDark"},
    "BoyHipster": {"shirt": "Green", "hair": "HairBlack", "hat": "Cap"},
    "GirlRebel": {"shirt": "Pink", "hair": "Purple", "hat": "ChefHat"},
    "GirlSmart": {"shirt": "Yellow", "hair": "Hair", "hat": "ChefHat", "skin": "SkinTan"},
    "GirlPrincess": {"shirt": "Pink", "hair": "HairBlond", "hat": "ChefHat"},
    "TEMP_BoyDummy": {"shirt": "Grey", "hair": "Hair", "hat": "ChefHat"},
    "Chef": {"shirt": "ChefWhite", "hair": "HairGrey", "hat": "ChefHat", "belly": "Red", "trousers": "Black"},
}
CUSTOMERS = {
    "Biker": {"shirt": "Black", "hair": "HairBlack", "trousers": "Blue", "hat": "Cap"},
    "Tourist": {"shirt": "Yellow", "hair": "HairBlond", "trousers": "Wood"},
    "LadyRed": {"shirt": "Red", "hair": "HairGinger", "trousers": "Red"},
    "Afro": {"shirt": "Green", "hair": "HairBlack", "skin": "SkinDark"},
    "Chinese": {"shirt": "Blue", "hair": "HairBlack", "skin": "SkinTan"},
    "Daddy": {"shirt": "Wood", "hair": "Hair", "trousers": "Trousers"},
    "LadyBlue": {"shirt": "Blue", "hair": "HairBlond", "trousers": "Blue"},
    "Kid": {"shirt": "Orange", "hair": "HairGinger", "hat": "Cap"},
    "AfroBasketball": {"shirt": "Orange", "hair": "HairBlack", "skin": "SkinDark", "trousers": "Red"},
    "Agent": {"shirt": "Black", "hair": "HairBlack", "trousers": "Black", "belly": "White"},
    "Barber": {"shirt": "White", "hair": "Hair", "trousers": "Blue", "belly": "Red"},
    "Grandma": {"shirt": "Purple", "hair": "HairGrey", "trousers": "Purple"},
}


def rigs():
    p = "Restaurant/Arena/Characters/Parts/"
    holders = ["PlateHolder", "CupHolder", "LollypopHolder", "ChipsHolder", "ChocoHolder", "IceCreamHolder",
               "BowlHolder", "FryingPanHolder", "GrillGridHolder"]
    anchors = ", ".join(f"{{holderType: {h}, anchor: Hold}}" for h in holders)
    knives = ", ".join(f"Body/ArmR/Hand/Knife{g}" for g in range(4))
    knife_objects = "".join(
        f"Knife{g}:\n  active: false\n  position: [0, -0.05, 0.12]\n  rotation: [90, 0, 0]\n"
        + box("Blade", 2, m, [0.04, 0.22, 0.012], [0, 0.14, 0], 0.005)
        + box("Grip", 2, "Black", [0.05, 0.1, 0.03], [0, 0, 0], 0.015)
        for g, m in enumerate(("Steel", "Silver", "Gold", "Gold")))
    hand = "{shape: {kind: Sphere, radius: 0.075, segments: 6, rings: 3}}"
    small_hands = ("# In the kitchen the hands are a few pixels wide: fewer facets than the previews' figure.\n"
                   f"Body:\n  ArmL:\n    Hand:\n      MeshRenderer: {hand}\n  ArmR:\n    Hand:\n"
                   f"      MeshRenderer: {hand}\n")
    write(p + "CookRig.yaml", "use: Restaurant/Arena/Characters/Parts/Figure\n"
          "Animator: {controller: Restaurant/Animations/Figure/Cook, keepStateOnDisable: true}\n"
          f"HolderAnchors: {{holderAnchors: [{anchors}], knives: [{knives}]}}\n"
          "CharacterFSM: {}\n"
          "Hold: {position: [0, 0.72, 0.42]}\n"
          + small_hands + indent(knife_objects, 6))
    write(p + "CustomerRig.yaml", "use: Restaurant/Arena/Characters/Parts/Figure\n"
          "Animator: {controller: Restaurant/Animations/Figure/Customer}\nCustomerFSM: {}\n" + small_hands)
    write(p + "PreviewRig.yaml", "use: Restaurant/Arena/Characters/Parts/Figure\n"
          "Animator: {controller: Restaurant/Animations/Figure/Preview}\n"
          "Body:\n  Head:\n    # Where a name over the figure goes: just above the hat.\n"
          "    AboveHead: {position: [0, 1.05, 0]}\n")


def cooks():
    for name, look in SKINS.items():
        # The mentor chef's figure plays his own moods (idle, talk, reject) from his flags.
        # His graph adds the varied idle and the nod while he talks to the cook's.
        mood = "ChiefFSM: {}\n" if name == "Chef" else ""
        graph = ("  Animator: {controller: Restaurant/Animations/Figure/Chef, keepStateOnDisable: true}\n"
                 if name == "Chef" else "")
        write(f"Restaurant/Arena/Characters/{name}.yaml",
              "CharacterView: {animator: Model, holderAnchors: Model, emojiOffset: [0, 2.1, 0]}\n" + mood +
              "Model:\n  use: Restaurant/Arena/Characters/Parts/CookRig\n" + graph + look_overrides(look, 2)
              + "Shadow: {BlobShadow: {size: [0.9, 0.9], onGround: true}}\n")
        skin = "SkinID" + name if name not in ("Chef", "TEMP_BoyDummy") else "SkinIDUnknown"
        write(f"Restaurant/Meta/Characters/{name}.yaml",
              f"CharacterPreview: {{bodyCenterPoint: Model/Body, aboveHeadPoint: Model/Body/Head/AboveHead, characterSkinID: {skin}}}\n"
              "Model:\n  use: Restaurant/Arena/Characters/Parts/PreviewRig\n" + look_overrides(look, 2)
              + "Shadow: {BlobShadow: {size: [0.9, 0.9], onGround: true}}\n")
        if name not in ("Chef", "TEMP_BoyDummy"):
            dark = {k: "Black" for k in ("shirt", "hair", "skin", "trousers", "belly")}
            dark["hat"] = look.get("hat")
            write(f"Restaurant/Meta/Characters/Shadow/{name}.yaml",
                  f"CharacterPreview: {{comingSoon: true, bodyCenterPoint: Model/Body, aboveHeadPoint: Model/Body/Head/AboveHead, characterSkinID: {skin}}}\n"
                  "Model:\n  use: Restaurant/Arena/Characters/Parts/PreviewRig\n" + look_overrides(dark, 2))


def customers():
    for name, look in CUSTOMERS.items():
        write(f"Restaurant/Arena/Characters/Customers/{name}.yaml",
              "CustomerView: {boosterHolder: Model/Body/ArmR/Hand, seatOffset: [0, 0, -0.8]}\n"
              "Model:\n  use: Restaurant/Arena/Characters/Parts/CustomerRig\n" + look_overrides(look, 2)
              + "Shadow: {BlobShadow: {size: [0.9, 0.9], onGround: true}}\n")


# ---------------------------------------------------------------- wares

def fx(name, rate, colours, size, gravity, lifetime, burst=False):
    emit = "rate: 0, bursts: [{time: 0, count: 16}], looping: false, duration: 0.6" if burst else f"rate: {rate}, looping: true"
    write(f"Restaurant/Arena/Pans/Parts/{name}.yaml", f"""
        ParticleSystem: {{playOnAwake: false, {emit}, startLifetime: {v(*lifetime)}, startSpeed: {'2' if burst else '0.45'}, startSize: {v(*size)}, startColor: ['{colours[0]}', '{colours[1]}'], gravity: {gravity}, shape: {{kind: {'Hemisphere' if burst else 'Circle'}, radius: 0.12}}, sizeOverLifetime: [[0, 0.6], [1, 1.5]], colorOverLifetime: ['{colours[0]}', '{colours[1][:7]}00']}}
        ParticleRenderer: {{texture: Restaurant/Textures/Puff}}
        """)


def wares():
    p = "Restaurant/Arena/Pans/"
    fx("SmallSmoke", 5, ("#FFFFFFB0", "#F4F4F4A0"), (0.18, 0.28), -0.2, (0.8, 1.2))
    fx("WhiteSmoke", 10, ("#FFFFFFE0", "#FFFFFFC0"), (0.25, 0.4), -0.25, (0.9, 1.3))
    fx("DarkSmoke", 14, ("#333333E0", "#222222C0"), (0.3, 0.45), -0.3, (1.0, 1.4))
    fx("ProductReady", 0, ("#FFE066FF", "#FFFFFFFF"), (0.08, 0.14), 1, (0.4, 0.7), burst=True)
    fx("ProductSpoiled", 0, ("#222222FF", "#555555FF"), (0.1, 0.18), 1, (0.4, 0.7), burst=True)
    smoke = ("smallSmokeAnchoir: Fx, whiteSmokeAnchoir: Fx, darkSmokeAnchoir: Fx, productReadyAnchoir: Fx, "
             "productSpoiledAnchoir: Fx, smallSmokeFX: Restaurant/Arena/Pans/Parts/SmallSmoke, "
             "whiteSmokeFX: Restaurant/Arena/Pans/Parts/WhiteSmoke, darkSmokeFX: Restaurant/Arena/Pans/Parts/DarkSmoke, "
             "productReadyFX: Restaurant/Arena/Pans/Parts/ProductReady, productSpoiledFX: Restaurant/Arena/Pans/Parts/ProductSpoiled")
    pan = (lathe("Pan", 0, "Black", [[0, 0], [0.26, 0], [0.3, 0.08], [0.28, 0.08], [0.24, 0.02], [0, 0.02]], [0, 0, 0])
           + capsule("Handle", 0, "WoodDark", 0.04, 0.34, [0.44, 0.05, 0], rotation=[0, 0, 90]))
    grid = box("Frame", 0, "SteelDark", [0.56, 0.04, 0.44], [0, 0.02, 0], 0.02)
    for i in range(4):
        grid += box(f"Wire{i}", 0, "Steel", [0.52, 0.025, 0.025], [0, 0.045, -0.15 + 0.1 * i], 0.005)
    grid += capsule("Handle", 0, "Black", 0.03, 0.22, [0.36, 0.04, 0], rotation=[0, 0, 90])
    pans = {
        ("DrippingPan", "FryingWareView", "DrippingPan", pan, "Meat"): [
            ("", None, "Empty"), ("_Meat", ["Fresh"], "Processed"), ("_MeatFried", ["Fresh", "Fried"], "Ready"),
            ("_MeatBurned", ["Fresh", "Fried", "Burned"], "Over")],
        ("GrillGrid", "GrillGridView", "GrillGrid", grid, "Sausage"): [
            ("", None, "Empty"), ("_Sausage", ["Fresh"], "Processed"), ("_SausageGrilled", ["Fresh", "Grilled"], "Ready"),
            ("_SausageBurned", ["Fresh", "Grilled", "Burned"], "Over")],
    }
    for (name, cls, ware_type, model, food), contents in pans.items():
        for suffix, stages, state in contents:
            products = f", Products: [{{product: {food}, stages: [{', '.join(stages)}]}}]" if stages else ""
            write(p + name + suffix + ".yaml",
                  f"{cls}: {{productHolder: Holder, shadow: Shadow, WareTypeId: {ware_type}, defaultStateType: {state}, {smoke}{products}}}\n"
                  "Model:\n" + indent(model, 2)
                  + "Holder: {position: [0, 0.04, 0]}\nFx: {position: [0, 0.12, 0]}\n"
                  "Shadow: {BlobShadow: {size: [0.7, 0.7], onGround: true}}\n")
    for name, model in (("WareIceCreamBowl", "Bowl: {use: Restaurant/Arena/Products/Parts/Bowl}\n"),
                        ("WareIceCocktail", "Glass: {use: Restaurant/Arena/Products/Parts/Glass}\n")):
        write(p + name + ".yaml", "WareViewAbstract: {productHolder: Holder, shadow: Shadow}\nModel:\n" + indent(model, 2)
              + "Holder: {position: [0, 0.05, 0]}\nShadow: {BlobShadow: {size: [0.5, 0.5], onGround: true}}\n")
    # The money a customer leaves: a note, with coins for the tips and a pile for the bonus.
    for name, colour in (("CoinClear", "Coin"), ("PaperClear", "Paper")):
        write(f"Restaurant/Materials/{name}.yaml", f"""
            asset: Material
            shader: Zs/MatCap/Transparent
            _MatCap: Restaurant/Textures/MatCap
            _Color: "{PALETTE[colour]}"
            """)
    def coin(n, x, y, z):
        return (f"  Coin{n}:\n    position: {v(x, y, z)}\n"
                f"    MeshRenderer: {{shape: {{kind: Cylinder, radius: 0.11, height: 0.035, segments: 18}}, material: Restaurant/Materials/CoinClear}}\n")
    states = {
        "Order": [],
        "OrderTips": [(0.18, 0.05, 0.1)],
        "OrderBonus": [(-0.15, 0.05, 0), (-0.15, 0.09, 0), (-0.15, 0.13, 0)],
        "OrderBonusTips": [(-0.15, 0.05, 0), (-0.15, 0.09, 0), (-0.15, 0.13, 0), (0.18, 0.05, 0.1), (0.16, 0.09, 0.08)],
    }
    text = "Note:\n  MeshRenderer: {shape: {kind: RoundedBox, size: [0.42, 0.03, 0.24], radius: 0.01}, material: Restaurant/Materials/PaperClear}\n  position: [0, 0.02, 0]\n"
    entries = []
    for state, coins in states.items():
        text += f"{state}:\n"
        names = []
        for n, (x, y, z) in enumerate(coins):
            text += coin(n, x, y, z)
            names.append(f"{state}/Coin{n}")
        if not coins:
            text += "  Sparkle: {}\n"
        entries.append(f"{{stateType: {state}, stateObject: {state}, coins: [{', '.join(names)}]}}")
    write(p + "Money.yaml", f"MoneyWareView: {{productHolder: ., shadow: Shadow, moneyStates: [{', '.join(entries)}]}}\n"
          + text + "Shadow: {BlobShadow: {size: [0.6, 0.6], onGround: true}}\n")


# ---------------------------------------------------------------- recipe pictures and configurations

def recipes():
    """{recipe: [product, ...]} from the balance."""
    import re
    text = open(os.path.join(ROOT, "balance", "Recipes.txtpb")).read()
    out = {}
    for block in re.findall(r"Recipes \{(.*?)\n\}", text, re.S):
        name = re.search(r"RecipeTypeID:\s*(\w+)", block).group(1)
        out[name] = re.findall(r"ProductTypeID:\s*(\w+)", block)
    return out


def recipe_svg(products):
    """A flat picture of the dish: a stacked burger, a hot dog, a cup, a cone, a glass or a bowl."""
    c = PALETTE
    shapes = []
    ps = set(products)
    def rect(x, y, w, h, r, fill):
        shapes.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"/>')
    def ell(cx, cy, rx, ry, fill):
        shapes.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"/>')
    def path(d, fill):
        shapes.append(f'<path d="{d}" fill="{fill}"/>')
    outline = "#5A3A1E"
    if "Bread" in ps:
        y = 92
        rect(14, y, 100, 16, 8, c["Bun"]); y -= 12
        for piece, colour, h in (("Meat", c["Patty"], 14), ("Cheese", c["Cheese"], 7), ("Tomato", c["Tomato"], 8), ("Salad", c["Lettuce"], 8)):
            if piece in ps:
                rect(10, y, 108, h + 2, 5, colour); y -= h
        path(f"M14 {y + 6} Q64 {y - 44} 114 {y + 6} Z", c["BunTop"])
        for sx in (44, 62, 82):
            ell(sx, y - 10, 4, 2.5, c["Sesame"])
    elif "BreadHotdog" in ps:
        rect(12, 64, 104, 34, 17, c["HotdogBun"])
        rect(18, 54, 92, 20, 10, c["Sausage"])
        if "Salad" in ps:
            rect(16, 70, 96, 6, 3, c["Lettuce"])
        if "Cheese" in ps:
            rect(22, 66, 84, 6, 3, c["Cheese"])
        for sauce in ("Ketchup", "Mustard"):
            if sauce in ps:
                path("M24 60 Q34 50 44 60 T64 60 T84 60 T104 60 L104 64 Q94 54 84 64 T64 64 T44 64 T24 64 Z", c[sauce])
    elif ps & {"Cola", "Juice", "Creamsoda"}:
        drink = next(iter(ps & {"Cola", "Juice", "Creamsoda"}))
        path("M36 34 L92 34 L84 112 L44 112 Z", c["Cup"])
        path("M38 44 L90 44 L88 62 L40 62 Z", c[drink])
        rect(40, 72, 48, 10, 3, c["Red"])
        rect(66, 10, 6, 30, 3, c["White"])
    elif "WaferCone" in ps:
        path("M42 62 L86 62 L64 118 Z", c["Cone"])
        flavour = next((f for f in ("Vanilla", "Blueberry", "Pistachio") if f + "IceCream" in ps), "Vanilla")
        ell(64, 50, 28, 24, c[flavour])
        for t in ("Chocolate", "Caramel"):
            if t + "Topping" in ps:
                path("M38 44 Q64 18 90 44 L88 54 Q80 48 76 58 Q70 50 64 60 Q58 50 52 58 Q46 48 40 54 Z", c[t])
    elif "IceCreamBowl" in ps:
        flavours = [f for f in ("Vanilla", "Blueberry", "Pistachio") if f + "IceCream" in ps]
        for k, f in enumerate(flavours):
            ell(44 + 40 * k / max(1, len(flavours) - 1) if len(flavours) > 1 else 64, 66, 22, 20, c[f])
        path("M16 70 L112 70 Q104 112 64 112 Q24 112 16 70 Z", c["Bowl"])
    elif "Milk" in ps:
        flavour = next((f for f in ("Vanilla", "Blueberry", "Pistachio") if f + "IceCream" in ps), "Vanilla")
        path("M38 30 L90 30 L82 114 L46 114 Z", c["Glass"])
        path("M42 50 L86 50 L81 108 L47 108 Z", c[flavour])
        ell(64, 34, 26, 9, c["White"])
        ell(72, 24, 7, 7, c["Red"])
        rect(60, 6, 5, 28, 2, c["Pink"])
    elif "Chips" in ps:
        rect(32, 26, 64, 86, 12, c["ChipsBag"])
        rect(42, 54, 44, 28, 8, c["Yellow"])
        ell(52, 24, 12, 6, c["Chips"]); ell(74, 22, 12, 6, c["Chips"])
    elif "Chocolate" in ps:
        rect(24, 44, 80, 44, 6, c["Chocolate"]); rect(62, 42, 44, 48, 6, c["Red"])
    elif "Lollypop" in ps:
        rect(61, 62, 6, 54, 3, c["White"]); ell(64, 44, 30, 30, c["Pink"]); ell(64, 44, 16, 16, c["White"]); ell(64, 44, 8, 8, c["Pink"])
    else:
        for k, product in enumerate(products):
            ell(40 + 24 * k, 64, 22, 22, c.get(product, c["Grey"]) if product in c else c["Grey"])
    body = "\n  ".join(shapes)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128">\n'
            f'  <ellipse cx="64" cy="118" rx="46" ry="7" fill="{outline}" fill-opacity="0.18"/>\n  {body}\n</svg>\n')


def configurations(product_names):
    import re
    write_list = []
    for name, products in recipes().items():
        write(f"Restaurant/Textures/Recipes/{name}.svg", recipe_svg(products))
        write_list.append(f"  - {{sprite: Restaurant/Textures/Recipes/{name}, recipe: {name}}}")
    write("Restaurant/Configs/RecipeConfigDB.yaml", "asset: RecipeConfigDB\nrecipesViews:\n" + "\n".join(write_list) + "\n")
    # The product view templates and what each shows, for the pools' index.
    entries = []
    for name in product_names:
        text = open(os.path.join(ROOT, f"Restaurant/Arena/Products/{name}.yaml")).read()
        m = re.search(r"Products: (\[.*\])", text)
        entries.append(f"  - {{Path: Restaurant/Arena/Products/{name}, Products: {m.group(1)}}}")
    ware_entries = []
    for f in sorted(os.listdir(os.path.join(ROOT, "Restaurant/Arena/Pans"))):
        if not f.endswith(".yaml"):
            continue
        text = open(os.path.join(ROOT, "Restaurant/Arena/Pans", f)).read()
        m = re.search(r"Products: (\[\{.*?\}\])", text)
        if m:
            ware_entries.append(f"  - {{Path: Restaurant/Arena/Pans/{f[:-5]}, Products: {m.group(1)}}}")
    write("Restaurant/Configs/WareViewsConfig.yaml", "asset: WareViewsConfig\nproductPaths:\n" + "\n".join(ware_entries) + "\n")
    ktext = ""
    for kid, name, kind, devices, products in KITCHENS:
        ktext += (f"  - KitchenName: {name}\n    KitchenId: {kid}\n"
                  f"    Icon: ui/Icons/{kind}\n    LobbyIcon: ui/Icons/{kind}\n    MapFooterIcon: ui/Icons/{kind}\n"
                  f"    KitchenArenaEnvironment: {{Path: Restaurant/Arena/Levels/{kind}Level}}\n"
                  f"    KitchenMetaEnvironment: {{Path: Restaurant/Meta/Kitchens/{kind}Preview}}\n"
                  "    PackedBoxTemplate: Restaurant/Meta/PackedBox\n"
                  "    CharactersMatCapTexture: Restaurant/Textures/MatCap\n"
                  "    ArenaDeviceMatCapTexture: Restaurant/Textures/MatCap\n"
                  "    ArenaProductMatCapTexture: Restaurant/Textures/MatCap\n"
                  "    ArenaHighlightMatcapTexture: Restaurant/Textures/Highlight\n"
                  + upgrade_visuals("Devices", "Device", "device", devices)
                  + upgrade_visuals("Products", "Product", "product", products))
    write("Restaurant/Textures/Highlight.svg", """
        <svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
          <defs>
            <radialGradient id="h" cx="50%" cy="40%" r="60%">
              <stop offset="0%" stop-color="#ffffff"/>
              <stop offset="100%" stop-color="#ffe7a0"/>
            </radialGradient>
          </defs>
          <rect x="0" y="0" width="64" height="64" fill="url(#h)"/>
        </svg>
        """)
    write("Restaurant/Arena/Devices/Parts/SelectionRing.yaml",
          torus("Ring", 0, "Ring", 0.5, 0.035, [0, 0.02, 0]))
    write("Restaurant/Configs/KitchenConfig.yaml",
          "asset: KitchenConfig\n"
          "DeviceSelectionSettings: {MaxHighlight: 0.6, From0ToMaxTime: 0.08, FromMaxTo0Time: 0.3, SelectionColorTime: 0.15, "
          "SelectionTemplate: Restaurant/Arena/Devices/Parts/SelectionRing}\n"
          "WareViews: Restaurant/Configs/WareViewsConfig\n"
          "Kitchens:\n" + ktext + "Products:\n" + "\n".join(entries) + "\n")


# The kitchens of the upgrade screens: id, name, the prefix of their level, icon and preview, and
# their devices and products with the number of grades each shows.
KITCHENS = [
    (1, "Ice Cream Parlour", "IceCream",
     [("EmptyTable", 3), ("CaramelToppingDispenser", 3), ("ChocoToppingDispenser", 2), ("MilkIceCreamBlender", 2),
      ("DishWasher", 2)],
     [("VanillaIceCream", 3), ("PistachioIceCream", 2), ("BlueberryIceCream", 2), ("Milk", 2)]),
    (3, "Hot Dog Stand", "HotDog",
     [("Grill", 3), ("KetchupDispenser", 2), ("MustardDispenser", 2), ("CreamsodaMachine", 2), ("SlicingTable", 2)],
     [("Sausage", 3), ("BreadHotdog", 2), ("Creamsoda", 2), ("Chips", 2)]),
    (2, "Burger Bar", "Burger",
     [("CookerNoWare", 4), ("SlicingTable", 2), ("ColaMachine", 3), ("JuiceMachine", 2), ("EmptyTable", 3)],
     [("Meat", 4), ("Bread", 3), ("Salad", 2), ("Tomato", 2), ("Cheese", 2), ("Cola", 2), ("Juice", 2)]),
]


def upgrade_visuals(key, kind, loc, entries):
    lines = f"    {key}:\n"
    for type_id, grades in entries:
        visuals = ", ".join(f"{{GradeId: {g}, Icon: ui/Icons/Kitchen/{type_id}}}" for g in range(grades))
        lines += f"      - {{{kind}TypeId: {type_id}, NameLocKey: {loc}_{type_id}, GradeVisuals: [{visuals}]}}\n"
    return lines


if __name__ == "__main__":
    materials()
    product_parts()
    names = products(read_vertices(os.path.join(os.path.dirname(__file__), "vertices.txt")))
    device_animations()
    more_device_animations()
    device_base()
    grades = reachable_grades()
    devices(grades)
    figure_clips()
    cook_graph()
    customer_graph()
    preview_graph()
    figure_rig()
    rigs()
    cooks()
    customers()
    wares()
    configurations(names)
    print(len(written), "files,", len(names), "products,", sum(len(g) for g in grades.values()), "devices")
