/*
 * Lets a test drive the engine by hand and turns node lifecycle callbacks into text it can
 * compare. A test takes a live scene from runningScene, adds nodes to it and then advances time
 * with frames, so the test itself decides how much time passes. EventNode and EventScene write to
 * the journal before they call the base method, which puts a parent's line ahead of its
 * children's.
 */
#pragma once
// Shared by the engine core tests: a fresh Director per case and frame-stepping helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"

namespace coretest {

constexpr float kFrame = 1.f / 60;

class CoreTest : public ::testing::Test {
  protected:
    // The Director is a singleton, so it is reset on both sides: state left by earlier code cannot
    // enter this case, and this case's scene cannot reach the next.
    void SetUp() override { eng::Director::reset(); }
    void TearDown() override { eng::Director::reset(); }
    eng::Director& director() { return eng::Director::getInstance(); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director().step(dt);
    }
    // A scene already running (the first runScene takes effect at once).
    eng::Ref<eng::Scene> runningScene() {
        auto s = eng::Scene::create();
        director().runScene(s);
        return s;
    }
};

// Records its five events as "name:event" into a shared journal.
class EventNode : public eng::Node {
  public:
    // The journal is not owned and is written without a null check, so it must be non-null and
    // outlive the last event the node can receive.
    static eng::Ref<EventNode> create(std::string name, std::vector<std::string>* journal) {
        auto n = eng::Ref<EventNode>(new EventNode);
        n->name = std::move(name);
        n->journal = journal;
        return n;
    }
    void onEnter() override {
        journal->push_back(name + ":enter");
        eng::Node::onEnter();
        if (onEnterHook) onEnterHook(this);
    }
    void onEnterTransitionDidFinish() override {
        journal->push_back(name + ":enterFinish");
        eng::Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        journal->push_back(name + ":exitStart");
        eng::Node::onExitTransitionDidStart();
    }
    void onExit() override {
        journal->push_back(name + ":exit");
        eng::Node::onExit();
    }
    void cleanup() override {
        journal->push_back(name + ":cleanup");
        eng::Node::cleanup();
    }
    std::string name;
    std::vector<std::string>* journal = nullptr;
    // Runs after the base onEnter, when the node already counts as running, so a child added from
    // here enters at once.
    std::function<void(EventNode*)> onEnterHook;
};

// A scene that records its events too.
class EventScene : public eng::Scene {
  public:
    static eng::Ref<EventScene> create(std::string name, std::vector<std::string>* journal) {
        auto s = eng::Ref<EventScene>(new EventScene);
        s->name = std::move(name);
        s->journal = journal;
        return s;
    }
    void onEnter() override {
        journal->push_back(name + ":enter");
        eng::Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal->push_back(name + ":enterFinish");
        eng::Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        journal->push_back(name + ":exitStart");
        eng::Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        journal->push_back(name + ":exit");
        eng::Scene::onExit();
    }
    void cleanup() override {
        journal->push_back(name + ":cleanup");
        eng::Scene::cleanup();
    }
    std::string name;
    std::vector<std::string>* journal = nullptr;
};

} // namespace coretest
