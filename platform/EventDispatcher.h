#pragma once
// Events: custom events by name and touches.
//
// Custom events: listeners by name, not tied to a node; dispatchCustomEvent calls them at once,
// in the order they were added, with the event (name and a void* payload). A listener added
// during a dispatch is first called by the next dispatch; one removed during a dispatch is not
// called afterwards.
//
// Touches: one-by-one listeners. began() answers whether the listener claims the touch; only a
// claiming listener gets moved/ended/cancelled for it. A claiming listener that swallows stops
// the touch from reaching the listeners after it. Order: listeners with a negative fixed
// priority (ascending), then listeners with scene-graph priority (the node drawn last first, so
// children before their parents and dialogs before what lies beneath), then positive fixed
// priorities (ascending). Listeners of nodes that are not running, and disabled ones, are
// skipped; hidden nodes' listeners are called (handlers check visibility themselves).
//
// Engine thread only (post from other threads with Scheduler::runOnEngineThread).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Ref.h"

namespace plat {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getID() const { return id_; }
    // Design (world) coordinates, origin bottom left.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void setLocation(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

protected:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    enum class Type { Touch, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stops the dispatch of this event to further listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (scene-graph listeners), else null.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }
    void setUserData(void* data) { data_ = data; }

private:
    std::string name_;
    void* data_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Code { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Code code) : Event(Type::Touch), code_(code) {}
    Code getEventCode() const { return code_; }

private:
    Code code_;
};

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Whether the listener is still registered with the dispatcher.
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    friend class EventDispatcher;
    EventListener() = default;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> onEvent;

protected:
    friend class EventDispatcher;
    EventListenerCustom() = default;
    std::string name_;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
};

class EventDispatcher {
public:
    // The director's dispatcher.
    static EventDispatcher& getInstance();

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // ---- custom events
    // Registers a new listener and returns it (owned by the dispatcher until removed).
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    void dispatchEvent(EventCustom* event);
    void removeCustomEventListeners(const std::string& name);
    size_t customListenerCount(const std::string& name) const;

    // ---- touches
    // The listener is retained; it fires while `node` is running and stops with the node's clean-up.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0: negative before the scene graph, positive after.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t touchListenerCount() const { return touchListeners_.size(); }

    // ---- touch input from a backend (design coordinates)
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch in progress (scene change, backgrounding).
    void cancelAllTouches();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimed;
    };
    std::vector<RefPtr<EventListenerTouchOneByOne>> orderedTouchListeners();
    void finishTouch(int id, const Vec2& location, EventTouch::Code code);
    void unregister(EventListener* listener);

    std::vector<RefPtr<EventListenerCustom>> customListeners_;
    std::vector<RefPtr<EventListener>> touchListeners_;
    std::map<int, ActiveTouch> activeTouches_;
    uint64_t order_ = 0;
    bool enabled_ = true;
};

} // namespace plat
