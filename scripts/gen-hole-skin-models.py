#!/usr/bin/env python3
"""Writes the hole skins' rim models (assets/models/HoleSkins/*.json).

Each model is a ring of parts around the opening's edge, in the hole's own
units: the opening is one unit across, so the edge is at radius 0.5.
Run again after changing a shape here; the files are what the game reads.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "models", "HoleSkins")


def ring(n, radius, make, phase=0.0):
    parts = []
    for i in range(n):
        a = 2 * math.pi * i / n + phase
        x, z = radius * math.cos(a), radius * math.sin(a)
        parts.extend(make(i, x, z, -math.degrees(a)))
    return parts


def part(shape, size, offset, color, rotation=(0, 0, 0)):
    return {"shape": shape, "size": [round(v, 4) for v in size], "offset": [round(v, 4) for v in offset],
            "rotation": [round(v, 2) for v in rotation], "color": color}


MODELS = {
    "Spikes": ring(12, 0.6, lambda i, x, z, y: [part("cone", (0.12, 0.3, 0.12), (x, 0.15, z), "#9aa3ad")]),
    "Donut": [part("torus", (1.5, 0.25, 1.5), (0, 0.06, 0), "#f08cb4")]
    + ring(14, 0.62, lambda i, x, z, y: [part("box", (0.06, 0.03, 0.02), (x, 0.14, z),
                                              ["#ffe14d", "#4dc3ff", "#ffffff", "#7cf06b"][i % 4], (0, y + 40 * i, 0))]),
    "Flower": ring(8, 0.68, lambda i, x, z, y: [part("sphere", (0.34, 0.07, 0.2), (x, 0.03, z),
                                                     "#ff6fa8" if i % 2 else "#ffd1e3", (0, y, 0))])
    + ring(8, 0.55, lambda i, x, z, y: [part("sphere", (0.1, 0.1, 0.1), (x, 0.06, z), "#ffd84a")], math.pi / 8),
    "Crown": ring(8, 0.6, lambda i, x, z, y: [part("box", (0.1, 0.28, 0.1), (x, 0.14, z), "#f4c430", (0, y, 0)),
                                             part("sphere", (0.09, 0.09, 0.09), (x, 0.32, z),
                                                  ["#e0203a", "#2a6cf0"][i % 2])])
    + [part("torus", (1.35, 0.08, 1.35), (0, 0.03, 0), "#f4c430")],
    "Lava": ring(10, 0.62, lambda i, x, z, y: [part("box", (0.16, 0.1 + 0.05 * (i % 3), 0.14), (x, 0.05, z),
                                                    "#3a2a26", (15 * (i % 2), y + 25 * i, 10))])
    + ring(5, 0.62, lambda i, x, z, y: [part("sphere", (0.07, 0.07, 0.07), (x, 0.12, z), "#ff7a1a")], 0.3),
    "Ice": ring(10, 0.62, lambda i, x, z, y: [part("cone", (0.1, 0.22 + 0.08 * (i % 3), 0.1), (x, 0.12, z),
                                                   "#bfefff", (0, y, 18 if i % 2 else -18))]),
    "Galaxy": ring(6, 0.7, lambda i, x, z, y: [part("sphere", (0.12 + 0.04 * (i % 2),) * 3, (x, 0.1, z),
                                                    ["#ffcc55", "#6fd0ff", "#ff6fd0"][i % 3])])
    + [part("torus", (1.6, 0.04, 1.6), (0, 0.1, 0), "#c9b8ff", (6, 0, 0))],
    "Candy": ring(8, 0.62, lambda i, x, z, y: [part("cylinder", (0.06, 0.3, 0.06), (x, 0.15, z),
                                                    "#ffffff" if i % 2 else "#e8344e"),
                                               part("torus", (0.2, 0.2, 0.2), (x, 0.32, z), "#e8344e", (90, y, 0))]),
    "Mint": ring(10, 0.64, lambda i, x, z, y: [part("sphere", (0.26, 0.05, 0.12), (x, 0.04, z), "#3fcf8e",
                                                    (0, y + 30, 20))]),
    "Ocean": ring(12, 0.62, lambda i, x, z, y: [part("sphere", (0.16, 0.08 + 0.04 * (i % 2), 0.16), (x, 0.03, z),
                                                     "#5ab8ff" if i % 2 else "#e8f7ff")]),
    "Hacker": ring(14, 0.62, lambda i, x, z, y: [part("box", (0.07, 0.07 + 0.09 * (i % 4), 0.07),
                                                      (x, 0.05 + 0.045 * (i % 4), z), "#22ff66", (0, y, 0))]),
    "Toxic": ring(6, 0.66, lambda i, x, z, y: [part("cylinder", (0.16, 0.22, 0.16), (x, 0.11, z), "#c8e02a"),
                                               part("cylinder", (0.17, 0.02, 0.17), (x, 0.16, z), "#2b2b2b")]),
    "Pumpkin": ring(7, 0.64, lambda i, x, z, y: [part("sphere", (0.2, 0.15, 0.2), (x, 0.07, z), "#f07a1a"),
                                                 part("cylinder", (0.03, 0.06, 0.03), (x, 0.17, z), "#4a7a2a")]),
    "Gears": ring(8, 0.64, lambda i, x, z, y: [part("cylinder", (0.22, 0.05, 0.22), (x, 0.03 + 0.05 * (i % 2), z),
                                                    "#8d96a0" if i % 2 else "#c9a04a"),
                                               part("box", (0.3, 0.04, 0.05), (x, 0.04 + 0.05 * (i % 2), z),
                                                    "#6d747c", (0, y + 45, 0))]),
    "Rainbow": ring(16, 0.62, lambda i, x, z, y: [part("sphere", (0.1, 0.1, 0.1), (x, 0.06, z),
                                                       ["#ff3b3b", "#ff9a2e", "#ffe53b", "#45e06a", "#3ba8ff",
                                                        "#8a5cff"][i % 6])]),
    "Neon": [part("torus", (1.3, 0.08, 1.3), (0, 0.04, 0), "#ff2bd6"),
             part("torus", (1.5, 0.08, 1.5), (0, 0.1, 0), "#22e6ff")],
}

os.makedirs(OUT, exist_ok=True)
for name, parts in MODELS.items():
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"parts": parts}, f, indent=1)
        f.write("\n")
print(len(MODELS), "models")
