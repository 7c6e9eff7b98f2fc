#pragma once

#include "core/XmlSerialization.h"

#include <string>
#include <string_view>
#include <utility>

// Which axle list a rig belongs to.
enum class Side
{
    Front = 0,
    Rear = 1
};

// Which of a tuning value's two numbers counts.
enum class ValueType
{
    Float = 0,
    Int = 1
};

template <> struct XmlEnumNames<ValueType>
{
    static constexpr std::string_view kTypeName = "ValueType";
    static constexpr std::pair<ValueType, std::string_view> kNames[] = {{ValueType::Float, "Float"},
                                                                        {ValueType::Int, "Int"}};
};

// One named tuning value of a rig or a wheel option. The name is the garage's label and, with the rig's object name,
// the key into the tuning-limits table. Rigs hand out their own live values, so writing into one changes the rig.
struct SuspensionValue
{
    std::string ValueName;
    ValueType valueType = ValueType::Float;
    float FloatValue = 0.0f;
    int IntValue = 0;

    SuspensionValue() = default;
    SuspensionValue(std::string valueName, ValueType type, float floatValue, int intValue)
        : ValueName(std::move(valueName)), valueType(type), FloatValue(floatValue), IntValue(intValue)
    {
    }

    SuspensionValue DeepCopy() const { return *this; }
    // Takes both numbers; the name and the type stay.
    void ReceiveValues(const SuspensionValue& receiveFrom)
    {
        FloatValue = receiveFrom.FloatValue;
        IntValue = receiveFrom.IntValue;
    }

    static constexpr std::string_view kRecordName = "SuspensionValue";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("ValueName", self.ValueName);
        field("valueType", self.valueType);
        field("FloatValue", self.FloatValue);
        field("IntValue", self.IntValue);
    }
};

// The tuning set every rig starts from. Rig families derive their own Controls class and add their values.
struct SuspensionControls
{
    SuspensionValue Travel{"Travel", ValueType::Float, 0.3f, 0};
    SuspensionValue Stiffness{"Stiffness", ValueType::Float, 20000.0f, 0};
    SuspensionValue Damping{"Damping", ValueType::Float, 1000.0f, 0};
    SuspensionValue ShocksGroup{"Shocks", ValueType::Int, 0.0f, 0};
    SuspensionValue ShocksSize{"Shocks size", ValueType::Float, 1.0f, 0};

    virtual ~SuspensionControls() = default;
};
