#pragma once
// Reference counting of engine objects.
//
// Objects start with a count of 1 owned by their creator. A static `create` calls
// `autorelease()`, handing that count to the AutoreleasePool, which releases it once at the end
// of the frame (Director::step); whoever wants to keep the object retains it (adding a node as a
// child retains it). `release()` deletes the object when the count reaches 0.
// Counts are atomic so a RefPtr captured in a closure may be copied on another thread, but every
// other use of engine objects belongs to the engine thread.
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Queues one release for the end of the frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refs_.load(std::memory_order_relaxed); }

    // Shared flag that turns false when the object is destroyed (see WeakPtr).
    std::shared_ptr<std::atomic<bool>> aliveFlag();

protected:
    Ref() = default;

private:
    std::atomic<unsigned> refs_{1};
    std::shared_ptr<std::atomic<bool>> alive_;
};

// Objects whose release is deferred to the end of the frame. Engine thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every queued object once (objects queued while draining are released as well).
    void clear();
    size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

// Intrusive owning pointer: retains what it holds.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U> RefPtr(const RefPtr<U>& o) : p_(o.get()) {
        if (p_) p_->retain();
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

// Non-owning handle that knows whether its object still exists. Make it on the engine thread;
// copies may travel to other threads, where `isAlive()` may be asked. `get()` and use of the
// object belong to the engine thread (where nothing can destroy the object between the check
// and the use).
template <class T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) : p_(p) {
        if (p_) alive_ = p_->aliveFlag();
    }
    bool isAlive() const { return alive_ && alive_->load(std::memory_order_acquire); }
    T* get() const { return isAlive() ? p_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return isAlive(); }
    void reset() {
        p_ = nullptr;
        alive_.reset();
    }

private:
    T* p_ = nullptr;
    std::shared_ptr<std::atomic<bool>> alive_;
};

// Allocates T, runs init(args...) and autoreleases it; null (and the object deleted) when init
// fails. The usual body of a static `create`.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// new T, setup(object), init(args...) and autorelease; null (the object deleted) when init
// fails. The body of a static `create` whose fields are set before its init.
template <class T, class Setup, class... Args> T* createConfigured(Setup&& setup, Args&&... args) {
    T* object = new T();
    setup(*object);
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace plat
