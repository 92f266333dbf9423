/*
 * Delivers named events and touches to listeners, while allowing callbacks to add, remove or
 * disable listeners as they run. The registered_ flag is what counts: removal clears it before the
 * list entry goes, and each dispatch walks its own retained copy of the targets and tests the flag
 * before each call. A touch is offered to the ordered listeners once, when it begins; those that
 * claim it are kept in activeTouches_ under its id and get the rest, until finishTouch takes the
 * entry out. One counter, order_, numbers the registrations of both lists.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Node.h"

namespace plat {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    // All three positions start equal, so getDelta() is zero until the first setLocation.
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

// The new listener is not registered yet; addCustomEventListener or
// addEventListenerWithFixedPriority does that.
EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback) {
    auto* l = new EventListenerCustom();
    l->name_ = name;
    l->onEvent = std::move(callback);
    l->autorelease();
    return l;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

// Listeners that others still hold then report isRegistered() as false.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// ---------------------------------------------------------------- custom events

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& name, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(callback));
    l->registered_ = true;
    l->order_ = ++order_;
    // The list's reference keeps the listener alive after the autorelease pool drains. Names need
    // not be unique: each call adds one more listener.
    customListeners_.emplace_back(l);
    return l;
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // The event lives on the stack, so a callback must not keep its pointer after it returns.
    EventCustom event(name);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(EventCustom* event) {
    if (!event || !enabled_) return;
    // Holds references to the matching listeners, because a callback may change customListeners_
    // or drop the last other reference to a target.
    std::vector<RefPtr<EventListenerCustom>> targets;
    for (auto& l : customListeners_)
        if (l->name_ == event->getEventName()) targets.push_back(l);
    for (auto& l : targets) {
        if (event->isStopped()) break;
        // Tested just before each call, since an earlier callback may have removed or disabled
        // this listener.
        if (!l->registered_ || !l->enabled_ || !l->onEvent) continue;
        auto fn = l->onEvent; // the listener may replace its own callback
        fn(event);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    // Clearing the flags also stops a dispatch in progress, whose copy still holds these
    // listeners.
    for (auto& l : customListeners_)
        if (l->name_ == name) l->registered_ = false;
    customListeners_.erase(
        std::remove_if(customListeners_.begin(), customListeners_.end(), [](const auto& l) { return !l->registered_; }),
        customListeners_.end());
}

size_t EventDispatcher::customListenerCount(const std::string& name) const {
    return std::count_if(
        customListeners_.begin(), customListeners_.end(), [&](const auto& l) { return l->name_ == name; });
}

// ---------------------------------------------------------------- registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered stays as it is; to change its node or priority, remove
    // it first.
    if (!listener || !node || listener->registered_) return;
    // A plain pointer that does not keep the node alive: the node's listeners must be removed
    // before it is destroyed, as touch ordering calls isRunning() on it.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = ++order_;
    touchListeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    // Zero has no place before or after the scene graph, so it is stored as 1 and sorts with the
    // positive priorities.
    if (priority == 0) priority = 1;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = ++order_;
    if (auto* custom = dynamic_cast<EventListenerCustom*>(listener)) {
        // The priority is stored, but custom events are still delivered in the order of this list.
        customListeners_.emplace_back(custom);
    } else {
        touchListeners_.emplace_back(listener);
    }
}

void EventDispatcher::unregister(EventListener* listener) { listener->registered_ = false; }

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // The list may hold the last reference; this one keeps the listener alive until both lists
    // have been swept.
    RefPtr<EventListener> keep(listener);
    unregister(listener);
    auto drop = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& l) { return !l->registered_; }), list.end());
    };
    drop(customListeners_);
    drop(touchListeners_);
}

// Only touch listeners are looked at, as custom ones added here are not tied to a node. Touches
// the node's listeners had claimed skip them from now on through the cleared flag.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    bool any = false;
    for (auto& l : touchListeners_)
        if (l->node_ == node) {
            l->registered_ = false;
            any = true;
        }
    if (any)
        touchListeners_.erase(std::remove_if(touchListeners_.begin(), touchListeners_.end(),
                                  [](const auto& l) { return !l->registered_; }),
            touchListeners_.end());
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeAllEventListeners() {
    // Flags first, so a dispatch that is running on its own copy calls none of these any more.
    for (auto& l : customListeners_) l->registered_ = false;
    for (auto& l : touchListeners_) l->registered_ = false;
    // Moved out first: releasing a listener may run destructors that call back in here.
    auto custom = std::move(customListeners_);
    auto touch = std::move(touchListeners_);
    // Touches in progress are dropped without a cancelled callback; later calls for their ids find
    // nothing.
    auto active = std::move(activeTouches_);
    // A moved-from container has no guaranteed content, so the members are emptied explicitly
    // before the locals release the listeners.
    customListeners_.clear();
    touchListeners_.clear();
    activeTouches_.clear();
}

// ---------------------------------------------------------------- touches

std::vector<RefPtr<EventListenerTouchOneByOne>> EventDispatcher::orderedTouchListeners() {
    // Drawing order of every node of the running scene (hidden ones included).
    std::unordered_map<const Node*, size_t> drawIndex;
    // Without a running scene the index stays empty, and only fixed-priority listeners are
    // returned.
    if (Scene* scene = Director::getInstance().getRunningScene()) {
        size_t counter = 0;
        auto walk = [&](auto&& self, const Node* n) -> void {
            const auto& kids = n->getChildren();
            size_t i = 0;
            // Children below z 0 are drawn before their parent. The loop stops at the first child
            // with z 0 or more, so it relies on the children being sorted by z. With children A at
            // -1 and B at 0, the indices are A 0, parent 1, B 2.
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) self(self, kids[i]);
            drawIndex[n] = counter++;
            for (; i < kids.size(); ++i) self(self, kids[i]);
        };
        walk(walk, scene);
    }
    struct Item {
        RefPtr<EventListenerTouchOneByOne> l;
        int band; // 0 negative fixed, 1 scene graph, 2 positive fixed
        long long key; // order inside the band
        uint64_t order;
    };
    std::vector<Item> items;
    for (auto& base : touchListeners_) {
        auto* l = dynamic_cast<EventListenerTouchOneByOne*>(base.get());
        if (!l || !l->registered_) continue;
        if (l->node_) {
            if (!l->node_->isRunning()) continue;
            auto it = drawIndex.find(l->node_);
            if (it == drawIndex.end()) continue; // running but not under the running scene
            // The index is negated so that an ascending sort puts the node drawn last first: B -2,
            // parent -1, A 0.
            items.push_back({RefPtr<EventListenerTouchOneByOne>(l), 1, -static_cast<long long>(it->second), l->order_});
        } else {
            items.push_back({RefPtr<EventListenerTouchOneByOne>(l), l->fixedPriority_ < 0 ? 0 : 2,
                static_cast<long long>(l->fixedPriority_), l->order_});
        }
    }
    // Fixed priorities -5, -1, 2 and 10 give -5, -1, then the scene graph, then 2, 10. The
    // registration order also settles equal fixed priorities, newest first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.key != b.key) return a.key < b.key;
        // Several listeners on one node: the one added last first.
        return a.order > b.order;
    });
    std::vector<RefPtr<EventListenerTouchOneByOne>> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(std::move(i.l));
    return out;
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    // A second began for an id still in progress first closes the old touch, so its claimers get
    // their cancelled callback. This comes before the enabled_ test and so happens even when
    // dispatching is off.
    if (activeTouches_.count(id)) finishTouch(id, location, EventTouch::Code::Cancelled);
    if (!enabled_) return;
    ActiveTouch active;
    active.touch = Touch::create(id, location);
    EventTouch event(EventTouch::Code::Began);
    for (auto& l : orderedTouchListeners()) {
        // The registration test must come before node_ is used: a removed listener's node may
        // already be gone.
        if (!l->registered_ || !l->enabled_ || !l->onTouchBegan) continue;
        if (l->node_ && !l->node_->isRunning()) continue;
        // Keeps the node alive through the call, even if the callback removes it from the scene.
        RefPtr<Node> keepNode(l->node_);
        event.setCurrentTarget(l->node_);
        auto fn = l->onTouchBegan;
        bool claimed = fn(active.touch.get(), &event);
        // A listener removed during its own callback does not claim the touch, and so does not
        // swallow it either.
        if (claimed && l->registered_) {
            active.claimed.push_back(l);
            if (l->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    // An unclaimed touch is not stored, so its later moves and its end are ignored.
    if (!active.claimed.empty()) activeTouches_[id] = std::move(active);
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = activeTouches_.find(id);
    if (it == activeTouches_.end()) return;
    // Both are copied out because a callback may finish this touch, which erases the entry and
    // invalidates the iterator.
    RefPtr<Touch> touch = it->second.touch;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimed = it->second.claimed;
    // Set once, before the callbacks, so all of them see the same delta: from (10,10) to (13,14)
    // it is (3,4).
    touch->setLocation(location);
    EventTouch event(EventTouch::Code::Moved);
    for (auto& l : claimed) {
        if (!l->registered_ || !l->enabled_ || !l->onTouchMoved) continue;
        RefPtr<Node> keepNode(l->node_);
        event.setCurrentTarget(l->node_);
        auto fn = l->onTouchMoved;
        fn(touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, EventTouch::Code::Ended); }

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::Code::Cancelled);
}

void EventDispatcher::finishTouch(int id, const Vec2& location, EventTouch::Code code) {
    auto it = activeTouches_.find(id);
    if (it == activeTouches_.end()) return;
    ActiveTouch active = std::move(it->second);
    // Erased before any callback runs, so a nested call for the same id finds nothing and the
    // touch is finished only once.
    activeTouches_.erase(it);
    // Setting an unchanged location would overwrite the previous one and turn the last move's
    // delta into zero.
    if (active.touch->getLocation() != location) active.touch->setLocation(location);
    EventTouch event(code);
    for (auto& l : active.claimed) {
        if (!l->registered_ || !l->enabled_) continue;
        auto fn = code == EventTouch::Code::Ended ? l->onTouchEnded : l->onTouchCancelled;
        if (!fn) continue;
        RefPtr<Node> keepNode(l->node_);
        event.setCurrentTarget(l->node_);
        fn(active.touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    // Ids are collected first because finishTouch erases from the map being walked.
    for (auto& [id, a] : activeTouches_) ids.push_back(id);
    for (int id : ids) {
        // Looked up again, since a callback for an earlier id may already have finished this one.
        auto it = activeTouches_.find(id);
        if (it != activeTouches_.end()) finishTouch(id, it->second.touch->getLocation(), EventTouch::Code::Cancelled);
    }
}

} // namespace plat
