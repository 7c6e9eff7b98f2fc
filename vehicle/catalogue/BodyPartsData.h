#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector4.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A colour in record text: r, g, b and a. A channel that is missing or not a finite number stays unset, so the
// reader can tell a damaged colour from black.
struct ColorData
{
    std::optional<float> r, g, b, a;

    ColorData() = default;
    ColorData(const engine::Color& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    bool complete() const { return r && g && b && a; }
    // The stored colour, or the fallback when any channel is missing.
    engine::Color orElse(const engine::Color& fallback) const
    {
        return complete() ? engine::Color(*r, *g, *b, *a) : fallback;
    }

    static constexpr std::string_view kRecordName = "Color";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("r", self.r);
        field("g", self.g);
        field("b", self.b);
        field("a", self.a);
    }
};

// A four-component vector in record text: x, y, z and w, each unset when missing or not finite.
struct Vector4Data
{
    std::optional<float> x, y, z, w;

    Vector4Data() = default;
    Vector4Data(const engine::Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    bool complete() const { return x && y && z && w; }
    engine::Vector4 orElse(const engine::Vector4& fallback) const
    {
        return complete() ? engine::Vector4(*x, *y, *z, *w) : fallback;
    }

    static constexpr std::string_view kRecordName = "Vector4";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("x", self.x);
        field("y", self.y);
        field("z", self.z);
        field("w", self.w);
    }
};

// One wrap layer: the texture "Wraps/Wrap" + ID (0 none), its offset and tiling (x, y offset; z, w tiling) and tint.
struct Wrap
{
    int ID = 0;
    Vector4Data Coords;
    ColorData color;

    Wrap() = default;
    Wrap(int id, const engine::Vector4& coords, const engine::Color& c) : ID(id), Coords(coords), color(c) {}

    static constexpr std::string_view kRecordName = "Wrap";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("ID", self.ID);
        field("Coords", self.Coords);
        field("color", self.color);
    }
};

// The saved state of one part slot, matched to the slot by its exact name.
struct PartGroupData
{
    std::optional<std::string> GroupName;
    int InstalledPart = 0;
    ColorData color;

    static constexpr std::string_view kRecordName = "PartGroupData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("GroupName", self.GroupName);
        field("InstalledPart", self.InstalledPart);
        field("color", self.color);
    }
};

// The body of a vehicle as saved inside its vehicle record and sent to other players: dirt, fitted parts, wrap
// layers, paint and rim colours, and the wrap still being edited.
struct BodyPartsData
{
    float Dirtiness = 0.0f;
    std::optional<std::vector<PartGroupData>> partGroupsData;
    std::optional<std::vector<Wrap>> Wraps;
    int WrapLayerCount = 0;
    ColorData BodyColor;
    ColorData WrapColor;
    ColorData FRimsColor;
    ColorData FBeadlocksColor;
    ColorData RRimsColor;
    ColorData RBeadlocksColor;
    int WrapID = 0;
    Vector4Data WrapCoords;
    bool GlossyPaint = false;
    bool GlossyPaintPurchased = false;

    static constexpr std::string_view kRecordName = "BodyPartsData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("Dirtiness", self.Dirtiness);
        field("partGroupsData", self.partGroupsData);
        field("Wraps", self.Wraps);
        field("WrapLayerCount", self.WrapLayerCount);
        field("BodyColor", self.BodyColor);
        field("WrapColor", self.WrapColor);
        field("FRimsColor", self.FRimsColor);
        field("FBeadlocksColor", self.FBeadlocksColor);
        field("RRimsColor", self.RRimsColor);
        field("RBeadlocksColor", self.RBeadlocksColor);
        field("WrapID", self.WrapID);
        field("WrapCoords", self.WrapCoords);
        field("GlossyPaint", self.GlossyPaint);
        field("GlossyPaintPurchased", self.GlossyPaintPurchased);
    }
};
