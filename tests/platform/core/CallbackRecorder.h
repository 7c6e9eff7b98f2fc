/*
 * Passes the component callbacks it overrides through note() into a vector owned by the test, so
 * recorders sharing one vector show the order of calls across objects.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

// Writes "<label>:<callback>" for every callback into a shared journal, so tests can compare whole sequences.
class CallbackRecorder : public engine::Component
{
public:
    // Not owned and not checked for null; it must outlive the component, because onDestroy writes
    // to it too.
    std::vector<std::string>* journal = nullptr;
    std::string label;

    CallbackRecorder(std::vector<std::string>* journal_, std::string label_)
        : journal(journal_), label(std::move(label_))
    {
    }

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onFixedUpdate() override { note("fixed"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* what) { journal->push_back(label + ":" + what); }
};
