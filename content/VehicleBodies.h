#pragma once

struct VehicleSpec;
namespace engine {
class GameObject;
class Transform;
} // namespace engine

// The drawn bodies of the vehicle kinds. Each replaces the plain box drawn on a template's body collider with the
// kind's own shape (side outlines extruded across the body, bevelled, the wheel arches cut out) and adds its glass,
// black trim and chrome as parts of their own, so paint, gloss, wraps and mud land on the painted panels only. The
// collider, the masses and the wheels stay as the template built them.
namespace content {

// A cab vehicle: a hood ahead of the driver, the cab with its glass around the driver's seat, then an open bed, a
// trunk deck or a fastback roof running down to the tail. Lengths are in metres; z offsets count from the driver's
// hips (a little behind the body's middle), heights from the top of the body collider.
struct CabLook
{
    enum class Tail
    {
        Bed,
        Trunk,
        Fastback
    };
    Tail tail = Tail::Bed;
    // The nose's top below the beltline, and how far the bumper's foot stands above the body's bottom.
    float noseDrop = 0.12f;
    // The windscreen's foot and the roof's front edge ahead of the driver; the cab's back behind him.
    float windscreenFoot = 0.95f;
    float roofFront = 0.55f;
    float cabBack = -0.5f;
    // The roof's height above the beltline.
    float glassHeight = 0.56f;
    // How much narrower the roof is than the body on each side.
    float tumblehome = 0.08f;
    // The bed's floor below the beltline, or the trunk deck's drop.
    float bedDepth = 0.55f;
    float deckDrop = 0.06f;
    // Flares over the wheels: how far out of the body's side they stand.
    float flareOut = 0.04f;
    // A roll cage behind the cab over the bed (a trophy truck's), and whether the front wheels stand out in the
    // open (no arches over them, a hot rod's).
    bool bedCage = false;
};

void shapeCabBody(engine::GameObject& root, const VehicleSpec& spec, const CabLook& look);

// A rock crawler's tub: a short nose, low open sides and a tube cage over the seats.
void shapeCrawlerBody(engine::GameObject& root, const VehicleSpec& spec);
// A hot rod: a narrow bonnet and grille shell between open front wheels, the cab high at the back.
void shapeHotRodBody(engine::GameObject& root, const VehicleSpec& spec);
// A side-by-side: a low tub with hood and cargo box, seats and a tube cage with roof.
void shapeSideBySideBody(engine::GameObject& root, const VehicleSpec& spec);
// A quad: plastic fenders over each wheel pair, the tank and seat between them, racks front and rear.
void shapeQuadBody(engine::GameObject& root, const VehicleSpec& spec);
// A dirt bike or a snow bike: tank, seat, side plates and fenders on the leaning body `lean` (the bike's parts
// that lean into turns), the frame on the collider.
void shapeBikeBody(engine::GameObject& root, const VehicleSpec& spec, engine::Transform& lean, bool snow);
// A tracked carrier: the hull with sloped ends, fenders over both tracks and a cabin on top.
void shapeTrackedBody(engine::GameObject& root, const VehicleSpec& spec);

} // namespace content
