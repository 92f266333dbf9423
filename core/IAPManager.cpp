/*
 * Links the store plugin to the application's callbacks. The first init registers this object as
 * listener and starts the plugin; the listener methods then move their work to the engine thread
 * before they touch state or call back.
 */
#include "core/IAPManager.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"

IAPManager* IAPManager::_instance = nullptr;

namespace {

void onEngine(std::function<void()> work) { plat::Scheduler::getInstance().runOnEngineThread(std::move(work)); }

} // namespace

IAPManager* IAPManager::getInstance() {
    if (_instance == nullptr) { _instance = new IAPManager(); }
    return _instance;
}

void IAPManager::init(std::function<void(bool ok)> callback) {
    initCallback = callback;
    // Once the store is ready the callback runs inside this call, not later.
    if (initialized) {
        plat::iapPlugin().refresh();
        if (callback) { callback(true); }
        return;
    }
    pendingInit_.push_back(std::move(callback));
    // A start is already running, so handleInitialized will answer this caller along with the
    // others.
    if (initPending_) { return; }
    initPending_ = true;
    // Registered before init so that an early answer is not lost.
    plat::iapPlugin().setListener(this);
    plat::iapPlugin().init();
}

void IAPManager::handleInitialized(bool ok) {
    // Cleared on failure too, which lets a later init start again.
    initPending_ = false;
    if (ok) {
        initialized = true;
        plat::iapPlugin().refresh();
    } else {
        plat::logWarning("IAPManager: store initialisation failed");
    }
    std::vector<std::function<void(bool)>> waiting;
    // Emptied before the calls, because a callback may call init and add to the queue while this
    // loop runs.
    waiting.swap(pendingInit_);
    for (auto& cb : waiting) {
        if (cb) { cb(ok); }
    }
}

void IAPManager::onInitialized(bool ok) {
    onEngine([this, ok]() { handleInitialized(ok); });
}

void IAPManager::onSuccess(const plat::IapProduct& product) {
    // The product is copied, as the reference may not outlive the plugin's call.
    onEngine([this, product]() {
        if (purchaseCallback) { purchaseCallback(IapRequestResult::Success, product, std::string()); }
    });
}

void IAPManager::onFailure(const plat::IapProduct& product, const std::string& message) {
    onEngine([this, product, message]() {
        if (purchaseCallback) { purchaseCallback(IapRequestResult::Failure, product, message); }
    });
}

void IAPManager::onCanceled(const plat::IapProduct& product) {
    onEngine([this, product]() {
        if (purchaseCallback) { purchaseCallback(IapRequestResult::Canceled, product, std::string()); }
    });
}

void IAPManager::onProductRequestSuccess(const std::vector<plat::IapProduct>& list) {
    onEngine([this, list]() {
        products = list;
        if (productsCallback) { productsCallback(true, products, std::string()); }
    });
}

void IAPManager::onProductRequestFailure(const std::string& message) {
    // The list from the last successful request stays in products; the callback receives an empty
    // one.
    onEngine([this, message]() {
        if (productsCallback) { productsCallback(false, std::vector<plat::IapProduct>(), message); }
    });
}

void IAPManager::onConsumed(const plat::IapProduct&, const std::string&) {}
