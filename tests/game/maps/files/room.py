# Writes room.glb: a walled, roofed room 30 m square with 12 walk points and a spawn (the plain
# source of the compressed fixtures beside it). python3 room.py, in this folder.
import json, struct
bin_ = bytearray(); views = []; accessors = []; meshes = []
def view(data, target=None):
    off = len(bin_); bin_.extend(data)
    while len(bin_) % 4: bin_.append(0)
    v = {"buffer": 0, "byteOffset": off, "byteLength": len(data)}
    if target: v["target"] = target
    views.append(v); return len(views) - 1
def box(sx, sy, sz):
    p, n, idx = [], [], []
    h = [sx/2, sy/2, sz/2]
    for axis in range(3):
        for sign in (1, -1):
            u, w = (axis+1) % 3, (axis+2) % 3
            base = len(p)
            for cu, cw in ((-1,-1),(1,-1),(1,1),(-1,1)):
                q = [0,0,0]; q[axis] = sign*h[axis]; q[u] = cu*h[u]; q[w] = cw*h[w]
                p.append(q); nn = [0,0,0]; nn[axis] = sign; n.append(nn)
            idx += [base, base+1, base+2, base, base+2, base+3] if sign > 0 else [base, base+2, base+1, base, base+3, base+2]
    pv = view(b"".join(struct.pack("<3f", *q) for q in p), 34962)
    nv = view(b"".join(struct.pack("<3f", *q) for q in n), 34962)
    iv = view(b"".join(struct.pack("<H", i) for i in idx), 34963)
    mn = [min(q[k] for q in p) for k in range(3)]; mx = [max(q[k] for q in p) for k in range(3)]
    accessors.append({"bufferView": pv, "componentType": 5126, "count": len(p), "type": "VEC3", "min": mn, "max": mx})
    accessors.append({"bufferView": nv, "componentType": 5126, "count": len(n), "type": "VEC3"})
    accessors.append({"bufferView": iv, "componentType": 5123, "count": len(idx), "type": "SCALAR"})
    a = len(accessors)
    meshes.append({"primitives": [{"attributes": {"POSITION": a-3, "NORMAL": a-2}, "indices": a-1, "material": 0}]})
    return len(meshes) - 1
nodes = []
floor = box(30, 1, 30); wx = box(30, 3, 0.5); wz = box(0.5, 3, 30); roof = box(30, 0.5, 30)
nodes.append({"name": "Floor", "mesh": floor, "translation": [0, -0.5, 0]})
nodes.append({"name": "Wall N", "mesh": wx, "translation": [0, 1.5, 15]})
nodes.append({"name": "Wall S", "mesh": wx, "translation": [0, 1.5, -15]})
nodes.append({"name": "Wall E", "mesh": wz, "translation": [15, 1.5, 0]})
nodes.append({"name": "Wall W", "mesh": wz, "translation": [-15, 1.5, 0]})
nodes.append({"name": "Roof", "mesh": roof, "translation": [0, 3.25, 0]})
for i in range(12):
    nodes.append({"name": "WalkPoint.%03d" % i, "translation": [11 - 2*i, 0, 8 if i % 2 else -8], "extras": {"role": "walkpoint"}})
nodes.append({"name": "PlayerSpawn", "translation": [-12, 0, -12], "extras": {"role": "spawn"}})
doc = {"asset": {"version": "2.0", "generator": "paperchase test room"},
       "scene": 0, "scenes": [{"nodes": list(range(len(nodes))), "extras": {"title": "Small room", "nextbots": 2, "humans": 2}}],
       "nodes": nodes, "meshes": meshes, "accessors": accessors, "bufferViews": views,
       "materials": [{"name": "Plaster", "pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.75, 0.5, 1], "metallicFactor": 0}}],
       "buffers": [{"byteLength": len(bin_)}]}
js = json.dumps(doc, separators=(",", ":")).encode()
while len(js) % 4: js += b" "
out = b"glTF" + struct.pack("<II", 2, 12 + 8 + len(js) + 8 + len(bin_)) + struct.pack("<I", len(js)) + b"JSON" + js + struct.pack("<I", len(bin_)) + b"BIN\0" + bytes(bin_)
open("small.glb", "wb").write(out)
