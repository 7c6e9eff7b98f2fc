#pragma once

#include "vehicle/suspension/SuspensionValue.h"

#include <vector>

class Suspension;

// The wheel options of one axle: rim and tyre models, the three size factors, tank tracks or dually tyres, and the
// wheel upgrade stage. The suspension controller owns one per axle, loads and sizes the wheels from it and saves it
// whole in its record.
struct WheelsControls
{
    static constexpr int MaxStage = 4;

    // Physical radius at "Wheels radius" 1; the vehicle template's value always wins over a stored one.
    float DefaultWheelColliderRadius = 0.4f;
    int Stage = 0;
    bool TankTracks = false;
    float TankTracksWheelCollidersRadius = 1.4f;
    bool duallyTires = false;
    SuspensionValue Rim{"Rim", ValueType::Int, 0.0f, 0};
    SuspensionValue Tire{"Tire", ValueType::Int, 0.0f, 0};
    SuspensionValue RimSize{"Rim size", ValueType::Float, 1.0f, 0};
    SuspensionValue WheelsRadius{"Wheels radius", ValueType::Float, 1.0f, 0};
    SuspensionValue WheelsWidth{"Wheels width", ValueType::Float, 1.0f, 0};

    // The five live values: rim, tyre, rim size, radius, width.
    std::vector<SuspensionValue*> GetAllValues();
    // Takes the five by name (the last namesake wins); applies nothing.
    void SetAllValues(const std::vector<SuspensionValue>& values);
    // The default radius and copies of the five values; the flags, the stage and the tracks radius as constructed.
    WheelsControls DeepCopy() const;
    // Rim and tyre 0, the three sizes 1; flags and stage stay.
    void SetStock();
    // Random options within the given rig's limits, wider as the stage rises; nothing for a rig without wheels.
    void SetRandom(const Suspension& suspension);
    // The stage the bands are worked out from: a stored stage outside 0..4 would divide by zero or invert them.
    int clampedStage() const;

    static constexpr std::string_view kRecordName = "WheelsControls";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("DefaultWheelColliderRadius", self.DefaultWheelColliderRadius);
        field("Stage", self.Stage);
        field("TankTracks", self.TankTracks);
        field("TankTracksWheelCollidersRadius", self.TankTracksWheelCollidersRadius);
        field("duallyTires", self.duallyTires);
        field("Rim", self.Rim);
        field("Tire", self.Tire);
        field("RimSize", self.RimSize);
        field("WheelsRadius", self.WheelsRadius);
        field("WheelsWidth", self.WheelsWidth);
    }
};
