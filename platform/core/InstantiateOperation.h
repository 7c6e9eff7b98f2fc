#pragma once

#include "platform/core/Object.h"
#include "platform/core/PendingOperation.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

class GameObject;
class Transform;

enum class OperationStatus
{
    None,
    Succeeded,
    Failed
};

// "None", "Succeeded" or "Failed", for log lines.
const char* statusName(OperationStatus status);

// A template instantiated by content path at the start of a later frame (Content::instantiateAsync). Fails when no
// template has the path.
class InstantiateOperation : public PendingOperation
{
public:
    bool isDone() const override { return status_ != OperationStatus::None; }
    OperationStatus status() const { return status_; }
    // The new object; none until done, on failure, or once the object is destroyed.
    GameObject* result() const { return result_.get(); }
    const std::string& path() const { return path_; }
    // Runs when the operation finishes, or at once when it already has.
    void setCompleted(std::function<void(InstantiateOperation&)> completed);

private:
    friend class Content;

    void finish(GameObject* result);

    std::string path_;
    std::optional<Vector3> position_;
    Quaternion rotation_;
    Ref<Transform> parent_;
    bool hasParent_ = false;
    OperationStatus status_ = OperationStatus::None;
    Ref<GameObject> result_;
    std::function<void(InstantiateOperation&)> completed_;
};

} // namespace engine
