#pragma once

#include "core/WordFilter.h"
#include "platform/core/GameObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

// Static helpers that every part of the game calls: random digits and player handles, MD5 text, the money-to-gold
// rate, queries over the owned-vehicle records, the word filter for player text, the shortening of record XML for
// the network and the search for components in every loaded scene.
//
// Random digits and handles come from a generator of their own: map generation reseeds the shared one, and room
// names drawn after that would repeat on every device that built the same map.
class Utility1
{
public:
    static constexpr int CashToGoldRatio = 200;

    // `length` decimal digits, each drawn on its own; the empty text for a length of 0 or less.
    static std::string RandomDigits(int length);
    // A prefix, a suffix and a number 0..499, such as "MudHawk7".
    static std::string GenerateName();
    // 32 lower-case hexadecimal digits of the MD5 of the UTF-8 bytes.
    static std::string MD5(std::string_view data);
    static bool HashMatch(std::string_view check, std::string_view hash);
    // A money price in gold: money / 200 rounded up, at least 1.
    static int CashToGold(int cashAmount);

    // Whether every crate part 0..9 is in the comma list stored under "FoundPartsFF" + id.
    static bool FoundAllParts(const std::string& id);
    // Whether an owned vehicle's record has that VehicleName, ignoring ASCII letter case.
    static bool OwnsVehicle(std::string_view name);
    // The id of the first owned vehicle that is a hitched trailer; empty when there is none.
    static std::string EqiuppedTrailer();
    static bool DoesTruckExist(std::string_view vehicleID);

    static WordFilter profanityFilter();
    static std::string CleanBadWords(std::string_view text);
    static bool HasBadWord(std::string_view text);

    // Shortens the five tag names that fill vehicle records, for sending; the result is not XML.
    static std::string CompressXMLData(std::string_view rawXMLData);
    static std::string DecompressXMLData(std::string_view compressedData);
    static bool IsXMLDataCompressed(std::string_view xmlData);

    // Stands a vehicle (its root transform) on the highest ground under it, wheels at their mean radius and travel
    // just touching; trailers count as ground, other vehicles and trigger volumes do not. A player-made map starts
    // the 50 m ray 10 m up instead of 2. Moves, never turns; nothing under it or no wheels leave it where it is.
    // Defined beside the wheels it reads, in the vehicle physics library.
    static void AlignVehicleByGround(engine::Transform* vehicle, bool customMap);
    // The same along the vehicle's own up axis onto a trailer's deck, seeing only trailers.
    static void AlignHeightOnTrailer(engine::Transform* vehicle, engine::Transform* trailer);

    // Every component of type T in the loaded scenes, inactive ones included: scenes in load order, each scene's
    // roots in order, each root's tree depth-first. Scenes still loading are skipped.
    template <class T> static std::vector<T*> FindObjectsOfTypeAll()
    {
        return engine::GameObject::findObjectsOfType<T>(true);
    }
};
