#include "content/bots/NextbotFaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;

// Picture units: the picture spans -1..1 on both axes, +y pointing down (rows).
constexpr float kPixel = 2.0f / static_cast<float>(kNextbotFaceSize);

enum class Hair { None, Spikes, Mop, Tufts, Horns };
enum class Mouth { Grin, Scream, Stitched, Frown };

// One creature. Sizes are picture units (the whole picture is 2 wide), angles degrees.
struct FaceRecipe {
    const char* name;
    Vec3 skin;
    Vec2 head{0.8f, 0.86f}; // half width, half height
    float wobble = 0.0f;    // lumpy outline, fraction of the radius
    int lobes = 5;
    Hair hair = Hair::None;
    Vec3 hairColor{0.12f, 0.1f, 0.08f};
    bool ears = false;
    Vec3 iris{0.3f, 0.45f, 0.2f};
    float eyeY = -0.16f;
    float eyeSpacing = 0.3f;
    Vec2 eyeSize{0.17f, 0.13f};
    float eyeTilt = 0.0f;      // positive: outer corners up
    float irisSize = 0.8f;     // radius, fraction of the eye's half height
    float pupil = 0.45f;       // radius, fraction of the iris
    Vec2 gaze{0.0f};           // iris offset, fraction of the eye's half size
    float lid = 0.0f;          // upper lid drawn over this fraction of the eye's height
    float leftEyeScale = 1.0f; // one eye bigger than the other
    bool bloodshot = false;
    float browAngle = 0.0f; // positive: inner ends down (angry); negative: raised (pleading)
    float browLift = 0.07f; // gap above the eye
    float browThick = 0.05f;
    Vec3 browColor{0.1f, 0.08f, 0.07f};
    float noseSize = 0.08f;
    float noseY = 0.1f;
    Mouth mouth = Mouth::Grin;
    float mouthY = 0.36f;
    float mouthWidth = 0.45f;
    float mouthOpen = 0.2f;
    float smile = 0.1f; // corner lift; negative frowns
    int teeth = 8;      // across the mouth
    bool fangs = false;
    bool tongue = false;
    float blush = 0.0f;
    float blotches = 0.0f; // patchy skin, 0..1
    bool warts = false;
    bool scar = false;
    bool tears = false;
};

const std::array<FaceRecipe, kNextbotFaceCount>& Recipes() {
    static const std::array<FaceRecipe, kNextbotFaceCount> recipes = {{
        // A pink man with a huge toothy grin and mad wide eyes.
        {.name = "Grinner",
         .skin = {0.93f, 0.68f, 0.58f},
         .hair = Hair::Mop,
         .hairColor = {0.35f, 0.2f, 0.08f},
         .iris = {0.2f, 0.45f, 0.8f},
         .eyeSize = {0.19f, 0.17f},
         .irisSize = 0.55f,
         .pupil = 0.35f,
         .browAngle = -12.0f,
         .mouthY = 0.34f,
         .mouthWidth = 0.58f,
         .mouthOpen = 0.26f,
         .smile = 0.2f,
         .teeth = 10,
         .blush = 0.5f},
        // A green ghoul screaming, hollow red eyes, lumpy head.
        {.name = "Howler",
         .skin = {0.55f, 0.78f, 0.4f},
         .head = {0.72f, 0.9f},
         .wobble = 0.05f,
         .lobes = 7,
         .iris = {0.85f, 0.1f, 0.05f},
         .eyeSize = {0.15f, 0.16f},
         .irisSize = 0.7f,
         .pupil = 0.3f,
         .bloodshot = true,
         .browAngle = -25.0f,
         .browColor = {0.15f, 0.25f, 0.1f},
         .noseSize = 0.06f,
         .mouth = Mouth::Scream,
         .mouthY = 0.42f,
         .mouthWidth = 0.2f,
         .mouthOpen = 0.3f,
         .teeth = 6,
         .tongue = true,
         .blotches = 0.6f},
        // A purple brute with horns, slanted yellow eyes and fangs.
        {.name = "Brute",
         .skin = {0.6f, 0.35f, 0.75f},
         .head = {0.86f, 0.8f},
         .hair = Hair::Horns,
         .hairColor = {0.92f, 0.88f, 0.75f},
         .iris = {1.0f, 0.85f, 0.1f},
         .eyeY = -0.12f,
         .eyeSize = {0.18f, 0.1f},
         .eyeTilt = 18.0f,
         .irisSize = 0.9f,
         .pupil = 0.3f,
         .lid = 0.2f,
         .browAngle = 28.0f,
         .browThick = 0.07f,
         .mouthWidth = 0.55f,
         .mouthOpen = 0.18f,
         .smile = 0.06f,
         .fangs = true,
         .warts = true},
        // A pale bald baby with a giant frown and tears.
        {.name = "Crybaby",
         .skin = {0.98f, 0.86f, 0.78f},
         .head = {0.84f, 0.84f},
         .iris = {0.3f, 0.6f, 0.95f},
         .eyeY = -0.1f,
         .eyeSpacing = 0.32f,
         .eyeSize = {0.2f, 0.2f},
         .irisSize = 0.7f,
         .pupil = 0.5f,
         .gaze = {0.0f, 0.2f},
         .browAngle = -30.0f,
         .noseSize = 0.05f,
         .noseY = 0.14f,
         .mouth = Mouth::Frown,
         .mouthY = 0.42f,
         .mouthWidth = 0.36f,
         .mouthOpen = 0.17f,
         .smile = -0.12f,
         .teeth = 0,
         .tongue = true,
         .blush = 0.8f,
         .tears = true},
        // An orange clown-like head with spiky blue hair and a lopsided stare.
        {.name = "Jester",
         .skin = {1.0f, 0.62f, 0.25f},
         .hair = Hair::Spikes,
         .hairColor = {0.15f, 0.35f, 0.95f},
         .iris = {0.1f, 0.75f, 0.2f},
         .eyeSize = {0.17f, 0.15f},
         .irisSize = 0.6f,
         .pupil = 0.4f,
         .gaze = {0.35f, -0.1f},
         .leftEyeScale = 1.45f,
         .browAngle = -10.0f,
         .noseSize = 0.12f,
         .mouthY = 0.38f,
         .mouthWidth = 0.52f,
         .mouthOpen = 0.16f,
         .smile = 0.22f,
         .teeth = 7,
         .tongue = true,
         .blush = 0.9f},
        // A grey stitched corpse with one dead eye and a sewn mouth.
        {.name = "Stitches",
         .skin = {0.72f, 0.74f, 0.7f},
         .head = {0.74f, 0.88f},
         .wobble = 0.03f,
         .lobes = 3,
         .hair = Hair::Tufts,
         .hairColor = {0.08f, 0.08f, 0.08f},
         .ears = true,
         .iris = {0.75f, 0.75f, 0.7f},
         .eyeSize = {0.16f, 0.14f},
         .irisSize = 0.75f,
         .pupil = 0.2f,
         .lid = 0.35f,
         .bloodshot = true,
         .browAngle = 10.0f,
         .mouth = Mouth::Stitched,
         .mouthY = 0.38f,
         .mouthWidth = 0.42f,
         .blotches = 0.5f,
         .scar = true},
        // A red devil: narrow furious eyes, wide fanged grin, little horns.
        {.name = "Fiend",
         .skin = {0.88f, 0.2f, 0.15f},
         .head = {0.76f, 0.84f},
         .hair = Hair::Horns,
         .hairColor = {0.15f, 0.1f, 0.1f},
         .ears = true,
         .iris = {1.0f, 0.95f, 0.3f},
         .eyeSize = {0.17f, 0.09f},
         .eyeTilt = 22.0f,
         .irisSize = 0.95f,
         .pupil = 0.25f,
         .browAngle = 35.0f,
         .browThick = 0.06f,
         .browColor = {0.2f, 0.02f, 0.02f},
         .mouthWidth = 0.5f,
         .mouthOpen = 0.2f,
         .smile = 0.25f,
         .teeth = 9,
         .fangs = true},
        // A yellow egghead with tiny pupils, huge eyes and a small O mouth.
        {.name = "Gawker",
         .skin = {0.97f, 0.88f, 0.3f},
         .head = {0.7f, 0.92f},
         .iris = {0.45f, 0.3f, 0.15f},
         .eyeY = -0.2f,
         .eyeSpacing = 0.28f,
         .eyeSize = {0.22f, 0.24f},
         .irisSize = 0.35f,
         .pupil = 0.6f,
         .browAngle = -20.0f,
         .browLift = 0.12f,
         .noseSize = 0.06f,
         .noseY = 0.16f,
         .mouth = Mouth::Scream,
         .mouthY = 0.46f,
         .mouthWidth = 0.13f,
         .mouthOpen = 0.16f,
         .teeth = 0,
         .warts = true},
        // A blue swollen face, droopy lids, a toothy smile full of gaps.
        {.name = "Drowsy",
         .skin = {0.45f, 0.6f, 0.95f},
         .head = {0.9f, 0.78f},
         .wobble = 0.04f,
         .lobes = 4,
         .hair = Hair::Mop,
         .hairColor = {0.9f, 0.9f, 0.85f},
         .iris = {0.9f, 0.4f, 0.1f},
         .eyeY = -0.08f,
         .eyeSpacing = 0.36f,
         .eyeSize = {0.18f, 0.14f},
         .irisSize = 0.75f,
         .pupil = 0.4f,
         .gaze = {-0.3f, 0.1f},
         .lid = 0.5f,
         .bloodshot = true,
         .browAngle = -5.0f,
         .noseSize = 0.13f,
         .noseY = 0.14f,
         .mouthY = 0.4f,
         .mouthWidth = 0.6f,
         .mouthOpen = 0.16f,
         .smile = 0.14f,
         .teeth = 6},
        // A dark-skinned ogre, big ears, wart nose, underbite fangs and an angry glare.
        {.name = "Ogre",
         .skin = {0.55f, 0.38f, 0.25f},
         .head = {0.84f, 0.82f},
         .ears = true,
         .iris = {0.2f, 0.85f, 0.9f},
         .eyeY = -0.14f,
         .eyeSize = {0.14f, 0.11f},
         .eyeTilt = 10.0f,
         .irisSize = 0.85f,
         .pupil = 0.35f,
         .browAngle = 22.0f,
         .browThick = 0.08f,
         .noseSize = 0.15f,
         .noseY = 0.12f,
         .mouth = Mouth::Frown,
         .mouthY = 0.44f,
         .mouthWidth = 0.5f,
         .mouthOpen = 0.14f,
         .smile = -0.08f,
         .teeth = 5,
         .fangs = true,
         .warts = true},
        // A white mask-like face, black hollow eyes with white pinpoints, a thin evil smile.
        {.name = "Mask",
         .skin = {0.95f, 0.95f, 0.97f},
         .head = {0.74f, 0.9f},
         .hair = Hair::Spikes,
         .hairColor = {0.06f, 0.06f, 0.06f},
         .iris = {0.02f, 0.02f, 0.02f},
         .eyeSize = {0.16f, 0.19f},
         .eyeTilt = -12.0f,
         .irisSize = 1.4f,
         .pupil = 0.15f,
         .browAngle = -8.0f,
         .browColor = {0.05f, 0.05f, 0.05f},
         .noseSize = 0.04f,
         .mouthY = 0.4f,
         .mouthWidth = 0.56f,
         .mouthOpen = 0.09f,
         .smile = 0.26f,
         .teeth = 14,
         .blush = 0.3f},
        // A teal swamp head, one huge eye and one tiny, screaming with the tongue out.
        {.name = "Bogmouth",
         .skin = {0.3f, 0.72f, 0.62f},
         .head = {0.82f, 0.86f},
         .wobble = 0.06f,
         .lobes = 6,
         .hair = Hair::Tufts,
         .hairColor = {0.35f, 0.22f, 0.1f},
         .iris = {0.95f, 0.2f, 0.6f},
         .eyeY = -0.2f,
         .eyeSize = {0.15f, 0.14f},
         .irisSize = 0.65f,
         .pupil = 0.4f,
         .gaze = {0.2f, 0.2f},
         .leftEyeScale = 0.6f,
         .browAngle = 15.0f,
         .mouthY = 0.3f,
         .mouthWidth = 0.5f,
         .mouthOpen = 0.36f,
         .smile = 0.04f,
         .teeth = 7,
         .fangs = true,
         .tongue = true,
         .blotches = 0.7f},
    }};
    return recipes;
}

const FaceRecipe& RecipeAt(int index) {
    const int count = kNextbotFaceCount;
    return Recipes()[static_cast<size_t>(((index % count) + count) % count)];
}

// Hash noise in 0..1, the same for the same inputs.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise at `frequency` cells across the picture.
float ValueNoise(Vec2 p, float frequency, int seed) {
    const Vec2 q = (p + 1.0f) * 0.5f * frequency;
    const int x = static_cast<int>(std::floor(q.x));
    const int y = static_cast<int>(std::floor(q.y));
    const float fx = q.x - static_cast<float>(x);
    const float fy = q.y - static_cast<float>(y);
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Hash(x, y, seed), b = Hash(x + 1, y, seed);
    const float c = Hash(x, y + 1, seed), d = Hash(x + 1, y + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Coverage of a shape from its signed distance (negative inside), smoothed over one pixel.
float Cover(float distance) {
    return std::clamp(0.5f - distance / kPixel, 0.0f, 1.0f);
}

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Vec2 Rotate(Vec2 p, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Approximate distance to an ellipse of half sizes `r` (exact for circles).
float Ellipse(Vec2 p, Vec2 r) {
    return (glm::length(p / r) - 1.0f) * std::min(r.x, r.y);
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

Vec3 Over(Vec3 under, Vec3 over, float amount) {
    return under + (over - under) * std::clamp(amount, 0.0f, 1.0f);
}

class FacePainter {
public:
    explicit FacePainter(const FaceRecipe& recipe) : r_(recipe) {}

    // The cut: a band of paper around the head, nothing beyond it.
    static constexpr float kPaperEdge = 0.035f;

    // Colour and coverage of the picture at `p`.
    Vec3 Paint(Vec2 p, float& alpha) const {
        const float silhouette = Silhouette(p);
        alpha = Cover(silhouette - kPaperEdge);
        if (alpha <= 0.0f) {
            return Vec3(0.0f);
        }
        Vec3 c{0.96f, 0.95f, 0.92f};
        // A thin grey line where the photo meets the paper, like a print's border.
        c = Over(c, Vec3(0.55f), Cover(std::abs(silhouette - 0.004f) - 0.004f) * 0.5f);
        const float ears = Ears(p);
        if (ears < kPixel) {
            c = Over(c, EarColor(p), Cover(ears));
        }
        const float head = Head(p);
        if (head < kPixel) {
            c = Over(c, Skin(p), Cover(head));
        }
        const float hair = HairShape(p);
        if (hair < kPixel) {
            c = Over(c, HairColor(p), Cover(hair));
        }
        if (head < 0.0f) {
            c = Features(p, c);
        }
        return c;
    }

private:
    Vec2 HeadCentre() const { return {0.0f, 0.04f}; }

    float Head(Vec2 p) const {
        const Vec2 q = p - HeadCentre();
        const float angle = std::atan2(q.y, q.x);
        const float lump = 1.0f + r_.wobble * std::sin(static_cast<float>(r_.lobes) * angle + 1.3f) +
                           r_.wobble * 0.5f * std::sin(static_cast<float>(r_.lobes * 2 + 1) * angle);
        return Ellipse(q, r_.head * lump);
    }

    float Ears(Vec2 p) const {
        if (!r_.ears) {
            return 1e9f;
        }
        const Vec2 q{std::abs(p.x) - r_.head.x * 0.98f, p.y - r_.eyeY - 0.08f};
        return Ellipse(q, {0.16f, 0.22f});
    }

    Vec3 EarColor(Vec2 p) const {
        const Vec2 q{std::abs(p.x) - r_.head.x * 1.02f, p.y - r_.eyeY - 0.08f};
        // The inner ear is darker and redder.
        const float inner = Cover(Ellipse(q, {0.08f, 0.13f}));
        return Over(r_.skin * 0.8f, r_.skin * Vec3(0.7f, 0.4f, 0.4f), inner);
    }

    float HairShape(Vec2 p) const {
        const Vec2 c = HeadCentre();
        const Vec2 q = p - c;
        const float top = -q.y; // height above the head's centre
        switch (r_.hair) {
        case Hair::None:
            return 1e9f;
        case Hair::Spikes: {
            // Triangular spikes standing out of the top of the head.
            const float angle = std::atan2(-q.y, q.x); // 0 right, pi/2 up
            if (angle < 0.35f || angle > 2.8f) {
                return 1e9f;
            }
            const float spikes = 9.0f;
            const float t = std::abs(std::fmod(angle * spikes / 3.14159f, 1.0f) - 0.5f) * 2.0f; // 1 at gaps
            const float reach = 1.0f + 0.32f * (1.0f - t);
            const float inner = Ellipse(q, r_.head * 0.93f);
            const float outer = Ellipse(q, r_.head * reach);
            return std::max(outer, -inner - 0.0f) * (top > 0.0f ? 1.0f : 1.0f);
        }
        case Hair::Mop: {
            // A cap of hair over the crown with a ragged fringe across the forehead.
            const float cap = Ellipse(q - Vec2(0.0f, -0.08f), r_.head * Vec2(1.06f, 1.0f));
            const float fringe = c.y + r_.eyeY - 0.12f - 0.05f * std::abs(std::sin(p.x * 18.0f));
            return std::max(cap, p.y - fringe);
        }
        case Hair::Tufts: {
            // Three wild tufts: one on top, one above each ear.
            float d = Ellipse(Rotate(q - Vec2(0.0f, -r_.head.y * 0.95f), 0.0f), {0.16f, 0.12f});
            for (const float side : {-1.0f, 1.0f}) {
                d = std::min(
                    d, Ellipse(Rotate(q - Vec2(side * r_.head.x * 0.78f, -r_.head.y * 0.72f), side * 40.0f),
                               {0.15f, 0.08f}));
            }
            return d;
        }
        case Hair::Horns: {
            float d = 1e9f;
            for (const float side : {-1.0f, 1.0f}) {
                // A curved cone: a segment whose radius shrinks towards the tip.
                const Vec2 base{side * r_.head.x * 0.5f, -r_.head.y * 0.72f};
                const Vec2 tip{side * r_.head.x * 0.85f, -r_.head.y * 1.18f};
                const Vec2 pa = q - base, ba = tip - base;
                const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
                d = std::min(d, glm::length(pa - ba * h) - 0.11f * (1.0f - h) - 0.01f);
            }
            return d;
        }
        }
        return 1e9f;
    }

    Vec3 HairColor(Vec2 p) const {
        if (r_.hair == Hair::Horns) {
            // Ridged bone, lit from the upper left.
            const float ridge = 0.85f + 0.15f * std::sin(p.y * 60.0f);
            return r_.hairColor * ridge * (1.0f - 0.25f * (p.x + 1.0f) * 0.5f);
        }
        const float strands = 0.75f + 0.25f * ValueNoise(Vec2(p.x * 6.0f, p.y), 40.0f, 7);
        return r_.hairColor * strands * (1.1f - 0.3f * (p.y + 1.0f) * 0.5f);
    }

public:
    float Silhouette(Vec2 p) const { return std::min({Head(p), Ears(p), HairShape(p)}); }

private:
    // The head lit like a round object in a flash photo: bright upper left, darker rim, fine
    // grain and blotches in the skin.
    Vec3 Skin(Vec2 p) const {
        const Vec2 q = (p - HeadCentre()) / r_.head;
        const float rr = std::min(glm::dot(q, q), 1.0f);
        const Vec3 normal = glm::normalize(Vec3(q.x, -q.y, std::sqrt(1.0f - rr) + 0.15f));
        const Vec3 light = glm::normalize(Vec3(-0.45f, 0.55f, 0.75f));
        const float diffuse = std::max(glm::dot(normal, light), 0.0f);
        const float shine =
            std::pow(std::max(glm::dot(normal, glm::normalize(light + Vec3(0, 0, 1))), 0.0f), 24.0f);
        Vec3 c = r_.skin * (0.42f + 0.7f * diffuse);
        // Rim towards a darker, redder shade of the skin.
        c = Over(c, r_.skin * Vec3(0.55f, 0.35f, 0.35f), SmoothStep(0.7f, 1.0f, rr) * 0.6f);
        const float grain = ValueNoise(p, 90.0f, 3) * 0.6f + ValueNoise(p, 30.0f, 5) * 0.4f;
        c *= 0.92f + 0.14f * grain;
        if (r_.blotches > 0.0f) {
            const float patch = SmoothStep(0.55f, 0.75f, ValueNoise(p, 7.0f, 11));
            c = Over(c, c * Vec3(0.7f, 0.75f, 0.6f), patch * r_.blotches);
        }
        c += Vec3(0.25f) * shine;
        return c;
    }

    Vec3 Features(Vec2 p, Vec3 c) const {
        c = Cheeks(p, c);
        c = Nose(p, c);
        for (const float side : {-1.0f, 1.0f}) {
            c = Eye(p, c, side);
        }
        c = MouthAt(p, c);
        if (r_.warts) {
            c = Warts(p, c);
        }
        if (r_.scar) {
            c = Scar(p, c);
        }
        if (r_.tears) {
            c = Tears(p, c);
        }
        for (const float side : {-1.0f, 1.0f}) {
            c = Brow(p, c, side);
        }
        return c;
    }

    Vec3 Cheeks(Vec2 p, Vec3 c) const {
        if (r_.blush <= 0.0f) {
            return c;
        }
        for (const float side : {-1.0f, 1.0f}) {
            const float d =
                glm::length((p - Vec2(side * (r_.eyeSpacing + 0.12f), r_.noseY + 0.08f)) / Vec2(1.3f, 1.0f));
            const float amount = SmoothStep(0.2f, 0.0f, d) * r_.blush * 0.55f;
            c = Over(c, Vec3(0.95f, 0.25f, 0.3f), amount);
        }
        return c;
    }

    float EyeScale(float side) const { return side < 0.0f ? r_.leftEyeScale : 1.0f; }

    // Eye position and the point in the eye's own (tilted) axes.
    Vec2 EyeLocal(Vec2 p, float side) const {
        const Vec2 centre{side * r_.eyeSpacing, r_.eyeY};
        // Tilt: the outer corner goes up (towards -y) for a positive tilt.
        return Rotate(p - centre, side * r_.eyeTilt);
    }

    Vec3 Eye(Vec2 p, Vec3 c, float side) const {
        const Vec2 size = r_.eyeSize * EyeScale(side);
        const Vec2 q = EyeLocal(p, side);
        // A sunken, shadowed socket around the eye.
        const float socket = glm::length(q / (size * 1.7f));
        c *= 1.0f - 0.45f * SmoothStep(1.0f, 0.55f, socket);
        const float white = Ellipse(q, size);
        if (white > kPixel) {
            return c;
        }
        const float edge = SmoothStep(-0.05f, 0.0f, white);
        Vec3 eye = Vec3(0.97f, 0.95f, 0.88f) * (1.0f - 0.35f * edge);
        if (r_.bloodshot) {
            const float vein =
                std::abs(std::sin(std::atan2(q.y, q.x) * 7.0f + ValueNoise(p, 25.0f, 9) * 3.0f));
            eye = Over(eye, Vec3(0.85f, 0.15f, 0.12f),
                       SmoothStep(0.05f, 0.0f, vein) * SmoothStep(0.3f, 1.0f, glm::length(q / size)));
        }
        // Iris and pupil, looking where the recipe says.
        const float irisRadius = size.y * r_.irisSize;
        const Vec2 irisCentre = r_.gaze * size * 0.6f;
        const float iris = glm::length(q - irisCentre) - irisRadius;
        if (iris < kPixel) {
            const float ring = std::clamp(glm::length(q - irisCentre) / irisRadius, 0.0f, 1.0f);
            Vec3 irisColor = r_.iris * (1.15f - 0.5f * ring);
            irisColor *= 0.85f + 0.3f * ValueNoise(Rotate(q - irisCentre, 0.0f) * 4.0f, 60.0f, 13);
            eye = Over(eye, irisColor, Cover(iris));
            const float pupil = glm::length(q - irisCentre) - irisRadius * r_.pupil;
            eye = Over(eye, Vec3(0.02f), Cover(pupil));
        }
        // The flash's reflection, upper left of the iris.
        const float glint =
            glm::length(q - irisCentre - Vec2(-0.35f, -0.35f) * irisRadius) - irisRadius * 0.22f;
        eye = Over(eye, Vec3(1.0f), Cover(glint) * 0.9f);
        // The upper lid over part of the eye, a lower rim of flesh.
        if (r_.lid > 0.0f) {
            const float lidLine = -size.y + 2.0f * size.y * r_.lid;
            eye = Over(eye, r_.skin * 0.62f, Cover(q.y - lidLine));
            eye = Over(eye, Vec3(0.1f), Cover(std::abs(q.y - lidLine) - 0.008f));
        }
        eye = Over(eye, Vec3(0.08f, 0.05f, 0.05f), Cover(std::abs(white + 0.008f) - 0.008f));
        return Over(c, eye, Cover(white));
    }

    Vec3 Brow(Vec2 p, Vec3 c, float side) const {
        const Vec2 size = r_.eyeSize * EyeScale(side);
        const float y = r_.eyeY - size.y - r_.browLift;
        // Inner end near the nose, outer end out past the eye; a positive angle drops the inner end.
        const float half = size.x * 1.1f;
        const float drop = std::tan(glm::radians(r_.browAngle)) * half;
        const Vec2 inner{side * (r_.eyeSpacing - half), y + drop};
        const Vec2 outer{side * (r_.eyeSpacing + half), y - drop};
        const float d = Segment(p, inner, outer, r_.browThick * 0.5f);
        const float hairs = 0.8f + 0.2f * std::sin((p.x * 3.0f + p.y) * 120.0f);
        return Over(c, r_.browColor * hairs, Cover(d));
    }

    Vec3 Nose(Vec2 p, Vec3 c) const {
        const Vec2 centre{0.0f, r_.noseY};
        const Vec2 size{r_.noseSize * 0.8f, r_.noseSize};
        const Vec2 q = (p - centre) / size;
        const float rr = glm::dot(q, q);
        if (rr < 1.6f) {
            // A bump: lit on the upper left, shadow under and to the right.
            const float z = std::sqrt(std::max(1.0f - std::min(rr, 1.0f), 0.0f));
            const float lit = glm::dot(glm::normalize(Vec3(q.x, -q.y, z + 0.2f)),
                                       glm::normalize(Vec3(-0.45f, 0.55f, 0.75f)));
            const float inside = SmoothStep(1.2f, 0.8f, rr);
            c *= 1.0f + (lit - 0.65f) * 1.1f * inside;
            // The shadow the nose throws down and right.
            const float shadow = glm::length((p - centre - Vec2(0.03f, 0.05f)) / size);
            c *= 1.0f - 0.25f * SmoothStep(1.2f, 0.9f, shadow) * (1.0f - inside);
        }
        for (const float side : {-1.0f, 1.0f}) {
            const float nostril = Ellipse(p - centre - Vec2(side * size.x * 0.45f, size.y * 0.55f),
                                          Vec2(size.x * 0.22f, size.y * 0.16f));
            c = Over(c, Vec3(0.15f, 0.05f, 0.05f), Cover(nostril) * 0.9f);
        }
        return c;
    }

    // Top and bottom edge of the open mouth at x (picture units); the corners close.
    void MouthEdges(float x, float& top, float& bottom) const {
        const float s = std::clamp(x / r_.mouthWidth, -1.0f, 1.0f);
        const float lift = r_.smile * s * s;
        const float open = r_.mouthOpen * std::pow(std::max(1.0f - s * s, 0.0f), 0.6f);
        top = r_.mouthY - open * 0.35f - lift;
        bottom = r_.mouthY + open * 0.65f - lift;
    }

    Vec3 MouthAt(Vec2 p, Vec3 c) const {
        switch (r_.mouth) {
        case Mouth::Grin:
        case Mouth::Frown:
            return OpenMouth(p, c);
        case Mouth::Scream:
            return ScreamMouth(p, c);
        case Mouth::Stitched:
            return StitchedMouth(p, c);
        }
        return c;
    }

    Vec3 Teeth(Vec2 p, Vec3 inside, float top, float bottom) const {
        if (r_.teeth <= 0) {
            return inside;
        }
        const float width = 2.0f * r_.mouthWidth / static_cast<float>(r_.teeth);
        const float cell = (p.x + r_.mouthWidth) / width;
        const int index = static_cast<int>(std::floor(cell));
        const float across = cell - static_cast<float>(index) - 0.5f; // -0.5..0.5
        const float height = std::min(r_.mouthOpen * 0.32f, (bottom - top) * 0.45f);
        const bool fang = r_.fangs && (index == 1 || index == r_.teeth - 2);
        Vec3 out = inside;
        const Vec3 ivory = Vec3(0.95f, 0.92f, 0.8f) * (0.9f + 0.1f * Hash(index, 1, 17));
        // Upper row hangs from the top edge; fangs are long points.
        {
            const float length = fang ? height * 2.0f : height;
            const float shape = r_.fangs && fang ? length * (1.0f - std::abs(across) * 2.0f) : length;
            const float d = std::max(p.y - (top + shape), std::abs(across) * width - width * 0.44f);
            out = Over(out, ivory * (1.0f - 0.3f * (p.y - top) / std::max(length, 1e-3f)), Cover(d));
        }
        // Lower row stands on the bottom edge.
        {
            const float length = height * 0.8f;
            const float d = std::max((bottom - length) - p.y, std::abs(across) * width - width * 0.42f);
            out = Over(out, ivory * 0.85f, Cover(d));
        }
        return out;
    }

    Vec3 OpenMouth(Vec2 p, Vec3 c) const {
        float top = 0.0f, bottom = 0.0f;
        MouthEdges(p.x, top, bottom);
        const float d = std::max({top - p.y, p.y - bottom, std::abs(p.x) - r_.mouthWidth});
        // Lips: a darker, redder band around the opening.
        const float lips = d - 0.035f;
        if (lips > kPixel) {
            return c;
        }
        const Vec3 lip = Over(r_.skin * 0.55f, Vec3(0.6f, 0.15f, 0.15f), 0.5f);
        c = Over(c, lip, Cover(lips));
        const float depth = std::clamp((p.y - top) / std::max(bottom - top, 1e-3f), 0.0f, 1.0f);
        Vec3 inside =
            Over(Vec3(0.3f, 0.03f, 0.04f), Vec3(0.05f, 0.0f, 0.0f), 1.0f - std::abs(depth - 0.5f) * 2.0f);
        if (r_.tongue) {
            const float tongue = Ellipse(p - Vec2(r_.mouthWidth * 0.15f, bottom - 0.02f),
                                         {r_.mouthWidth * 0.4f, r_.mouthOpen * 0.35f});
            inside = Over(inside, Vec3(0.85f, 0.35f, 0.4f) * (1.0f - 0.3f * depth), Cover(tongue));
        }
        inside = Teeth(p, inside, top, bottom);
        return Over(c, inside, Cover(d));
    }

    Vec3 ScreamMouth(Vec2 p, Vec3 c) const {
        const Vec2 centre{0.0f, r_.mouthY};
        const Vec2 size{r_.mouthWidth, r_.mouthOpen};
        const float d = Ellipse(p - centre, size);
        if (d - 0.04f > kPixel) {
            return c;
        }
        c = Over(c, Over(r_.skin * 0.5f, Vec3(0.55f, 0.1f, 0.12f), 0.5f), Cover(d - 0.04f));
        const float depth = glm::length((p - centre) / size);
        Vec3 inside = Vec3(0.32f, 0.03f, 0.04f) * (0.2f + 0.8f * depth);
        if (r_.tongue) {
            const float tongue = Ellipse(p - centre - Vec2(0.0f, size.y * 0.62f), size * Vec2(0.7f, 0.38f));
            inside = Over(inside, Vec3(0.85f, 0.35f, 0.4f), Cover(tongue));
        }
        if (r_.teeth > 0) {
            // A few pegs around the top of the ring.
            const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
            const float ring = std::abs(std::sin(angle * static_cast<float>(r_.teeth)));
            const float nearEdge = SmoothStep(0.7f, 0.95f, depth);
            inside = Over(inside, Vec3(0.95f, 0.92f, 0.8f),
                          nearEdge * SmoothStep(0.5f, 0.7f, ring) * (angle < 0.0f ? 1.0f : 0.0f));
        }
        return Over(c, inside, Cover(d));
    }

    Vec3 StitchedMouth(Vec2 p, Vec3 c) const {
        float top = 0.0f, bottom = 0.0f;
        MouthEdges(p.x, top, bottom);
        const float line =
            std::max(std::abs(p.y - (top + bottom) * 0.5f) - 0.02f, std::abs(p.x) - r_.mouthWidth);
        c = Over(c, Vec3(0.25f, 0.08f, 0.1f), Cover(line));
        // Cross stitches every so often along the seam.
        const float spacing = r_.mouthWidth / 4.0f;
        const float k = std::round(p.x / spacing);
        if (std::abs(k * spacing) <= r_.mouthWidth * 0.9f) {
            const float y0 = (top + bottom) * 0.5f;
            const Vec2 q = p - Vec2(k * spacing, y0);
            const float a = Segment(q, {-0.04f, -0.07f}, {0.04f, 0.07f}, 0.012f);
            const float b = Segment(q, {0.04f, -0.07f}, {-0.04f, 0.07f}, 0.012f);
            c = Over(c, Vec3(0.08f), Cover(std::min(a, b)));
        }
        return c;
    }

    Vec3 Warts(Vec2 p, Vec3 c) const {
        const std::array<Vec2, 4> spots{{{-0.42f, 0.2f}, {0.5f, -0.05f}, {0.12f, 0.02f}, {-0.2f, -0.5f}}};
        for (const Vec2 s : spots) {
            const float d = glm::length(p - s) - 0.035f;
            const float shade = 0.8f + 0.4f * (s.x - p.x + s.y - p.y) / 0.05f;
            c = Over(c, r_.skin * Vec3(0.6f, 0.55f, 0.4f) * std::clamp(shade, 0.6f, 1.3f), Cover(d));
        }
        return c;
    }

    Vec3 Scar(Vec2 p, Vec3 c) const {
        const Vec2 a{-0.55f, -0.45f}, b{-0.05f, 0.2f};
        c = Over(c, Vec3(0.55f, 0.2f, 0.22f), Cover(Segment(p, a, b, 0.018f)));
        for (int i = 1; i < 6; ++i) {
            const Vec2 m = a + (b - a) * (static_cast<float>(i) / 6.0f);
            const Vec2 across = glm::normalize(Vec2(b.y - a.y, a.x - b.x)) * 0.05f;
            c = Over(c, Vec3(0.1f), Cover(Segment(p, m - across, m + across, 0.009f)));
        }
        return c;
    }

    Vec3 Tears(Vec2 p, Vec3 c) const {
        for (const float side : {-1.0f, 1.0f}) {
            const float x = side * (r_.eyeSpacing + 0.06f);
            const float y0 = r_.eyeY + r_.eyeSize.y;
            const float wiggle = 0.015f * std::sin(p.y * 25.0f);
            const float d =
                std::max(std::abs(p.x - x - wiggle) - 0.03f, std::max(y0 - p.y, p.y - (y0 + 0.45f)));
            c = Over(c, Vec3(0.55f, 0.8f, 1.0f), Cover(d) * 0.8f);
        }
        return c;
    }

    const FaceRecipe& r_;
};

} // namespace

const char* NextbotFaceName(int index) {
    return RecipeAt(index).name;
}

std::vector<uint8_t> NextbotFacePixels(int index) {
    const FacePainter painter(RecipeAt(index));
    // Horns, spikes and ears reach past the head: find the cut-out's bounds on a coarse grid and
    // fit them into the picture with a little margin, centred.
    Vec2 low(1e9f), high(-1e9f);
    constexpr int kProbe = 96;
    for (int j = 0; j <= kProbe; ++j) {
        for (int i = 0; i <= kProbe; ++i) {
            const Vec2 q(-1.6f + 3.2f * static_cast<float>(i) / kProbe,
                         -1.6f + 3.2f * static_cast<float>(j) / kProbe);
            if (painter.Silhouette(q) < FacePainter::kPaperEdge) {
                low = glm::min(low, q);
                high = glm::max(high, q);
            }
        }
    }
    const Vec2 centre = (low + high) * 0.5f;
    const float scale = std::max(high.x - low.x, high.y - low.y) * 0.5f / 0.95f;
    constexpr int kSize = kNextbotFaceSize;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize * kSize * 4), 0);
    const auto paintRows = [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Vec2 picture((static_cast<float>(x) + 0.5f) * kPixel - 1.0f,
                                   (static_cast<float>(y) + 0.5f) * kPixel - 1.0f);
                const Vec2 p = centre + picture * scale;
                float alpha = 0.0f;
                const Vec3 c = painter.Paint(p, alpha);
                uint8_t* px = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
                px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
                px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
                px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
                px[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
            }
        }
    };
    // Every pixel is its own: bands of rows are painted side by side (about 10 ms a face on one
    // thread, and a round's start paints all twelve), the same pixels whichever thread paints them.
    constexpr int kBands = 4;
    static_assert(kSize % kBands == 0, "whole bands");
    constexpr int kBandRows = kSize / kBands;
    std::array<std::future<void>, kBands - 1> bands;
    for (int band = 1; band < kBands; ++band) {
        bands[static_cast<size_t>(band - 1)] =
            std::async(std::launch::async, paintRows, band * kBandRows, (band + 1) * kBandRows);
    }
    paintRows(0, kBandRows);
    for (auto& band : bands) {
        band.get();
    }
    return pixels;
}

SpriteRef MakeNextbotFace(int index) {
    auto texture = engine::Texture::FromPixels(kNextbotFaceSize, kNextbotFaceSize, NextbotFacePixels(index),
                                               std::string("nextbot face ") + NextbotFaceName(index));
    if (texture) {
        // A cut-out never tiles: clamping keeps the far edge's pixels from bleeding in.
        texture->repeat = false;
    }
    return texture;
}

} // namespace content
